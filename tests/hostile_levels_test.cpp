// Hostile level files, each chosen in the dialog after "Load Game" and read
// by the real loader: every one gives its defined outcome (walkers placed,
// the "Image '%s' not found" report, or nothing and a line on stderr) in
// little memory, and the game runs on afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "harness.h"
#include "platform/os/open_file.h"
#include "process_memory.h"
#include "scratch.h"
#ifndef _WIN32
#include <grp.h>

#include "in_child.h"
#endif

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Lines joined with CR LF, each ended by one.
std::string Crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Replaces a file's content when the game opens it for the second time, just
// before that open: the loader's second pass then reads the new content.
class SwapOnSecondOpen {
 public:
  SwapOnSecondOpen(const fs::path& path, const std::string& replacement) {
    before_open_to_read = [this, path, replacement](const std::string& opened) {
      if (PathFromUtf8(opened) == path && ++opens_ == 2) WriteBytes(path, replacement);
    };
  }
  ~SwapOnSecondOpen() { before_open_to_read = nullptr; }
  SwapOnSecondOpen(const SwapOnSecondOpen&) = delete;
  SwapOnSecondOpen& operator=(const SwapOnSecondOpen&) = delete;
  int opens() const { return opens_; }

 private:
  int opens_ = 0;
};

// What a load gave.
struct Outcome {
  bool asked = false;     // the dialog was shown
  int sprites_added = 0;  // walkers placed (a record whose picture is missing places none)
  std::vector<std::string> reports;
  std::vector<std::string> stderr_lines;
  int64_t resident_growth = 0;  // after the load against before
  int64_t peak_growth = 0;      // the peak during the load against before (0: not measured)
};

struct HostileLevel {
  std::string name{};
  // Makes the file in `dir`; returns the path the player chooses.
  std::function<fs::path(const fs::path& dir)> make{};
  std::optional<int> sprites_added{};  // unset: at most ten
  // The whole report, "" for none; unset: at most one, of the missing-picture kind.
  std::optional<std::string> report{};
  std::optional<int> stderr_lines{};
  std::string stderr_has{};  // a piece of what stderr says
  // Further checks on the game after the load.
  std::function<void(GameHarness&, Problems&)> check{};
  bool unreadable = false;       // the file's mode lets nobody read it
  std::string second_content{};  // non-empty: the file changes to this between the two passes
};

void PrintTo(const HostileLevel& level, std::ostream* os) { *os << level.name; }

int Sprites(GameHarness& game) { return static_cast<int>(game.Main().Play.Engine().Count()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Without control characters: those of ASCII, DEL, and those of Latin-1
// (0x80 to 0x9F), which a terminal may take for commands.
bool Readable(const std::string& text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  }
  return true;
}

std::string Show(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out.size() > 300 ? out.substr(0, 300) + "<...>" : out;
}

// The start screen up, "Load Game" clicked, the dialog answered with `path`:
// the load, measured.
Outcome LoadThroughDialog(GameHarness& game, const fs::path& path) {
  game.RunFor(50);
  game.backend.ScriptDialog(path.string());
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(900);  // the second before the dialog, not yet over

  Outcome outcome;
  const int sprites = Sprites(game);
  const size_t reports = game.backend.ErrorReports().size();
  const int64_t resident = ResidentBytes();
  const bool peak = ResetPeakResident();
  ::testing::internal::CaptureStderr();
  const int64_t limit = game.Now() + 1000 * kMs;
  game.backend.SetHorizon(limit);
  // The dialog, then, once its wait is over, the reading and the placing.
  while ((game.backend.DialogRequests().empty() || game.App().InModal()) && game.Now() < limit)
    game.App().ProcessOnce();
  outcome.asked = !game.backend.DialogRequests().empty();
  outcome.stderr_lines = Lines(::testing::internal::GetCapturedStderr());
  outcome.resident_growth = ResidentBytes() - resident;
  if (peak) outcome.peak_growth = PeakResidentBytes() - resident;
  outcome.sprites_added = Sprites(game) - sprites;
  for (size_t i = reports; i < game.backend.ErrorReports().size(); ++i)
    outcome.reports.push_back(game.backend.ErrorReports()[i].text);
  return outcome;
}

// Frames go on, and a shot still puts its marker and plays its sound.
void RunsOn(GameHarness& game, Problems& problems) {
  const int frames = game.Frames();
  game.RunFrames(30);
  if (game.App().Terminated() || game.Frames() < frames + 30) problems.push_back("the frames stopped");
  if (game.backend.FrontWindow() != game.Main().Window()) problems.push_back("the playfield is not in front");
  const int sprites = Sprites(game);
  const size_t sounds = game.backend.SoundStarts().size();
  game.ClickPlayfield(400, 30);
  game.RunFrames(1);
  if (game.State().ShotActive != 1 || Sprites(game) != sprites + 1 ||
      game.backend.SoundStarts().size() != sounds + 1)
    problems.push_back("a shot after the load did not land");
  game.RunFor(500);
  if (game.State().ShotActive != 0) problems.push_back("the shot marker did not go");
}

Problems Play(const HostileLevel& level, const fs::path& path) {
  Problems problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  GameHarness game;
  std::unique_ptr<SwapOnSecondOpen> swap;
  if (!level.second_content.empty()) swap = std::make_unique<SwapOnSecondOpen>(path, level.second_content);
  const Outcome got = LoadThroughDialog(game, path);
  expect(got.asked, "the dialog was not shown a second after the click");
  if (swap) expect(swap->opens() == 2, "the file was opened " + std::to_string(swap->opens()) + " times, not twice");

  expect(got.resident_growth < 10 << 20 && got.peak_growth < 10 << 20,
         "memory grew by " + std::to_string(got.resident_growth >> 10) + " KiB (peak " +
             std::to_string(got.peak_growth >> 10) + " KiB)");
  if (level.sprites_added) {
    expect(got.sprites_added == *level.sprites_added,
           "sprites added: " + std::to_string(got.sprites_added) + ", expected " + std::to_string(*level.sprites_added));
  } else {
    expect(got.sprites_added >= 0 && got.sprites_added <= 10, "sprites added: " + std::to_string(got.sprites_added));
  }

  if (level.report && level.report->empty()) {
    expect(got.reports.empty(), "unexpected report: " + (got.reports.empty() ? "" : Show(got.reports[0])));
  } else if (level.report) {
    expect(got.reports.size() == 1 && got.reports[0] == *level.report,
           "report: " + (got.reports.empty() ? "none" : Show(got.reports[0])) + ", expected " + Show(*level.report));
  } else {
    expect(got.reports.size() <= 1, std::to_string(got.reports.size()) + " reports");
  }
  for (const std::string& report : got.reports) {
    // A missing picture is the one error a level can cause.
    expect(report.rfind("Image '", 0) == 0 && report.ends_with("' not found."), "report: " + Show(report));
    expect(Readable(report), "report with control characters: " + Show(report));
    // The name shows at most 200 characters, escapes included.
    expect(report.size() <= 7 + 200 + 3 + 12, "report of " + std::to_string(report.size()) + " characters");
  }

  if (level.stderr_lines)
    expect(static_cast<int>(got.stderr_lines.size()) == *level.stderr_lines,
           std::to_string(got.stderr_lines.size()) + " lines on stderr, expected " +
               std::to_string(*level.stderr_lines));
  std::string all_said;
  for (const std::string& line : got.stderr_lines) {
    all_said += line + "\n";
    expect(line.rfind("Game: ", 0) == 0, "stderr line from elsewhere: " + Show(line));
    expect(Readable(line) && line.size() < 1000, "stderr line not readable: " + Show(line));
  }
  expect(all_said.find(level.stderr_has) != std::string::npos,
         "stderr lacks \"" + level.stderr_has + "\": " + Show(all_said));

  if (level.check) level.check(game, problems);
  RunsOn(game, problems);
  return problems;
}

#ifndef _WIN32
// Plays the level as the unprivileged user "nobody", in a child process.
Problems PlayAsNobody(const HostileLevel& level, const fs::path& path) {
  return InChild([&]() -> Problems {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0)
      return {"cannot become nobody"};
    try {
      return Play(level, path);
    } catch (const std::exception& e) {
      return {std::string("the game cannot run as nobody: ") + e.what()};
    }
  });
}
#endif

// Expects walker `slot` placed at (x, y), with its start timer armed with
// `delay`. Slot 0 may already have taken a step: it walks from the first
// second of the game on, unseen until its start timer fires.
std::function<void(GameHarness&, Problems&)> WalkerAt(int slot, double x, double y, uint32_t delay) {
  return [=](GameHarness& game, Problems& problems) {
    const ImageSprite* w = game.Walker(slot);
    const TTimer& start = game.Main().Play.StartTimer(slot);
    const double step = slot == 0 ? design::kWalkStep : 0;
    if (!w || std::abs(w->PosX - x) > step || w->PosY != y || !w->Frames() || w->Shown) {
      std::ostringstream said;
      said << "walker " << slot << " not placed hidden at " << x << ", " << y;
      if (w) said << ": at " << w->PosX << ", " << w->PosY << (w->Shown ? ", shown" : "");
      problems.push_back(said.str());
    }
    if (start.Interval() != delay || !start.Enabled())
      problems.push_back("start timer " + std::to_string(slot) + " armed with " + std::to_string(start.Interval()));
  };
}

fs::path File(const fs::path& dir, const std::string& bytes) {
  const fs::path path = dir / "level.csh";
  WriteBytes(path, bytes);
  return path;
}

std::function<fs::path(const fs::path&)> Bytes(std::string bytes) {
  return [bytes = std::move(bytes)](const fs::path& dir) { return File(dir, bytes); };
}

// 64 KiB of random bytes after `head`; without Ctrl+Z the reader reads them all.
std::function<fs::path(const fs::path&)> RandomBytes(unsigned seed, bool ctrl_z = true, std::string head = "") {
  return [=](const fs::path& dir) {
    std::mt19937 random(seed);
    std::string bytes = head;
    while (bytes.size() < head.size() + 64 * 1024) {
      const char c = static_cast<char>(random() & 0xFF);
      if (ctrl_z || c != '\x1A') bytes.push_back(c);
    }
    return File(dir, bytes);
  };
}

constexpr char kControlName[] = "M\x01" "e\x07n\x1B\x7Fr\t\0";
const std::string kMenrAt40 = Crlf({"Menr", "40", "380", "500"});

const HostileLevel kHostileLevels[] = {
    {.name = "RandomBytes", .make = RandomBytes(1)},
    {.name = "RandomBytesWithoutCtrlZ", .make = RandomBytes(2, false)},
    {.name = "RandomBytesWithoutCtrlZAgain", .make = RandomBytes(3, false)},
    {.name = "RandomRecords", .make = RandomBytes(4, false, "9\r\n")},
    {.name = "RandomRecordsAgain", .make = RandomBytes(5, false, "9\r\n")},
    {.name = "NulBytes", .make = Bytes(std::string(4096, '\0')), .sprites_added = 0, .report = "", .stderr_lines = 0},
    {.name = "OnlyCRs", .make = Bytes(std::string(4096, '\r')), .sprites_added = 0, .report = "", .stderr_lines = 0},
    {.name = "OnlyLFs", .make = Bytes(std::string(4096, '\n')), .sprites_added = 0, .report = "", .stderr_lines = 0},
    {.name = "EmptyFile", .make = Bytes(""), .sprites_added = 0, .report = "", .stderr_lines = 0},
    {.name = "OneLineOf100MB",
     .make =
         [](const fs::path& dir) {
           const fs::path path = dir / "long.csh";
           std::ofstream out(path, std::ios::binary);
           const std::string block(1 << 20, 'A');
           for (int i = 0; i < 100; ++i) out << block;
           return path;
         },
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "LastIndex is not a number"},
    {.name = "LastIndexOfTwoBillionWithThreeRecords",
     .make = Bytes("2147483647\r\n" + kMenrAt40 + Crlf({"Menr", "300", "380", "2500", "Menl", "560", "380", "4000"})),
     .sprites_added = 3,
     .report = "",
     .stderr_lines = 0,
     .check =
         [](GameHarness& game, Problems& problems) {
           WalkerAt(0, 40, 380, 500)(game, problems);
           WalkerAt(2, 560, 380, 4000)(game, problems);
         }},
    {.name = "LastIndexAtTheNegativeEnd",
     .make = Bytes("-2147483648\r\n" + kMenrAt40),
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 0},
    {.name = "NumbersOf33AndMoreDigits",
     // 32 characters are taken: 32 zeros read as 0 (the 2 after them is
     // ignored), 32 of 40 digits are out of range, a sign and 31 zeros are 0.
     .make = Bytes(Crlf({std::string(32, '0') + "2", "Menr", "1234567890123456789012345678901234567890",
                         "-" + std::string(35, '0') + "380", "+" + std::string(40, '0') + "500"})),
     .sprites_added = 1,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "StartX is not a number",
     .check = WalkerAt(0, 0, 0, 0)},
    {.name = "HexMarksWithNothingAfterThem",
     .make = Bytes(Crlf({"x", "Menr", "$", "0x", "0X"})),
     .sprites_added = 1,
     .report = "",
     .stderr_lines = 4,
     .stderr_has = "StartY is not a number, read as 0: \"0x\"",
     .check = WalkerAt(0, 0, 0, 0)},
    {.name = "SignsInHexadecimal",
     .make = Bytes(Crlf({"-$0", "Menl", "$-28", "0x+10", "-0x1F4"})),
     .sprites_added = 1,
     .report = "",
     .stderr_lines = 4,
     .stderr_has = "StartDelay is not a number, read as 0: \"-0x1F4\"",
     .check = WalkerAt(0, 0, 0, 0)},
    {.name = "NumbersAtTheEdgesOfTheRange",
     // The walkers stand far outside the playfield; the first walks at once.
     .make = Bytes(Crlf({"1", "Menr", "2147483647", "-2147483648", "1", "Menl", "-2147483648", "2147483647",
                         "$FFFFFFFF"})),
     .sprites_added = 2,
     .report = "",
     .stderr_lines = 0,
     .check =
         [](GameHarness& game, Problems& problems) {
           WalkerAt(0, 2147483647.0, -2147483648.0, 1)(game, problems);
           WalkerAt(1, -2147483648.0, 2147483647.0, 0xFFFFFFFF)(game, problems);
         }},
    {.name = "NameWithControlCharacters",
     .make = Bytes(Crlf({"0", std::string(kControlName, sizeof kControlName - 1), "40", "380", "500"})),
     .sprites_added = 0,
     .report = "Image 'M\\x01e\\x07n\\x1B\\x7Fr\\x09\\x00' not found.",
     .stderr_lines = 1},
    {.name = "NameWithLatin1ControlCharacters",
     .make = Bytes(Crlf({"0", "M\x85\x9B" "2J", "40", "380", "500"})),
     .sprites_added = 0,
     .report = "Image 'M\\x85\\x9B2J' not found.",
     .stderr_lines = 1},
    {.name = "CtrlZInAName",
     .make = Bytes(Crlf({"0", "Me\x1Anr", "40", "380", "500"})),
     .sprites_added = 0,
     .report = "Image 'Me' not found.",
     .stderr_lines = 1},
    {.name = "NameOf100000Characters",
     .make = Bytes(Crlf({"0", std::string(100'000, 'N'), "40", "380", "500"})),
     .sprites_added = 0,
     .report = "Image '" + std::string(200, 'N') + "...' not found.",
     .stderr_lines = 1},
    {.name = "NameOf100000ControlCharacters",
     .make = Bytes(Crlf({"0", std::string(100'000, '\x01'), "40", "380", "500"})),
     .sprites_added = 0,
     .report = "Image '" + Repeat("\\x01", 50) + "...' not found.",
     .stderr_lines = 1},
    {.name = "AFolder",
     .make =
         [](const fs::path& dir) {
           fs::create_directory(dir / "folder.csh");
           return dir / "folder.csh";
         },
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "Is a directory"},
    {.name = "AMissingFile",
     .make = [](const fs::path& dir) { return dir / "missing.csh"; },
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "No such file"},
#ifndef _WIN32  // a device, and a file mode that keeps the player out
    {.name = "AnEndlessDevice",
     .make =
         [](const fs::path& dir) {
           fs::create_symlink("/dev/zero", dir / "zero.csh");
           return dir / "zero.csh";
         },
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "not a regular file"},
    {.name = "NoReadPermission",
     .make =
         [](const fs::path& dir) {
           const fs::path path = File(dir, "0\r\n" + kMenrAt40);
           fs::permissions(path, fs::perms::none);
           return path;
         },
     .sprites_added = 0,
     .report = "",
     .stderr_lines = 1,
     .stderr_has = "Permission denied",
     .unreadable = true},
#endif
    {.name = "ChangesBetweenTheTwoPasses",
     // The first pass reads LastIndex 2; the second finds one record of
     // another file and then its end.
     .make = Bytes("2\r\n" + kMenrAt40 + kMenrAt40 + kMenrAt40),
     .sprites_added = 1,
     .report = "",
     .stderr_lines = 0,
     .check = WalkerAt(0, 123, 45, 678),
     .second_content = Crlf({"0", "Menl", "123", "45", "678"})},
};

class HostileLevelTest : public ::testing::TestWithParam<HostileLevel> {};

TEST_P(HostileLevelTest, GivesItsOutcomeAndTheGameRunsOn) {
  const HostileLevel& level = GetParam();
  Scratch scratch(Scratch::kOthersMayPass);
  const fs::path path = level.make(scratch.path());
#ifndef _WIN32
  // Root reads every file: the game is played as an ordinary user instead.
  const Problems problems = level.unreadable && ::geteuid() == 0 ? PlayAsNobody(level, path) : Play(level, path);
#else
  const Problems problems = Play(level, path);
#endif
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Levels, HostileLevelTest, ::testing::ValuesIn(kHostileLevels),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace game::testing

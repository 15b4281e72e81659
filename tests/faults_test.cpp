// Faults around the game, each with its defined outcome: no sound device, no
// usable font, and a file dialog program that fails, crashes, is killed,
// hangs or is missing. (A display that fails is in frame_loop_test; broken
// assets, signals and an unusable activation folder are tried on the real
// program in e2e/faults.sh.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "harness.h"
#include "in_child.h"
#include "platform/os/posix/dialog_process.h"
#include "scratch.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

const std::string kLevel1 = std::string(GAME_SOURCE_ASSETS) + "/levels/level1.csh";

int Walkers(GameHarness& game) { return static_cast<int>(game.Main().Play.Engine().Count()) - 1; }

// Sets an environment variable for as long as it lives.
class Env {
 public:
  Env(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Env() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// For a program made without the harness: runs it until the clock reaches `t`.
void RunUntil(HeadlessBackend& backend, Program& program, int64_t t) {
  backend.SetHorizon(t);
  while (backend.Now() < t) program.app.ProcessOnce();
}

// Clicks its "Load Game", with the dialog answered with the first level.
void LoadTheFirstLevel(HeadlessBackend& backend, Program& program) {
  backend.ScriptDialog(kLevel1);
  const TSpeedButton& load = program.Form3->SpeedButton2;
  Event click;
  click.window = program.Form3->Window();
  click.x = load.Left() + load.Width() / 2;
  click.y = load.Top() + load.Height() / 2;
  click.type = EventType::kMouseDown;
  backend.Post(click, backend.Now());
  click.type = EventType::kMouseUp;
  backend.Post(click, backend.Now());
}

// ---- No sound device ----

// What a player sees at moments of a fixed game: each frame's pixels, the
// sprites and the shot state.
std::vector<std::string> PlayAFixedGame(GameHarness& game) {
  std::vector<std::string> seen;
  auto look = [&] {
    const Surface& frame = game.Frame();
    uint64_t hash = 1469598103934665603u;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) hash = (hash ^ frame.At(x, y)) * 1099511628211u;
    seen.push_back(std::to_string(hash) + " sprites " + std::to_string(Walkers(game)) + " shot " +
                   std::to_string(game.State().ShotActive));
  };
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(1500);
  look();
  // Shoot each walker as it comes, reload between shots, and come back by Alt+M.
  for (int round = 0; round < 300 && Walkers(game) > 0; ++round) {
    for (int slot = 0; slot < 3; ++slot) {
      ImageSprite* w = game.Walker(slot);
      if (!w || !w->Shown || game.State().EnemySlots[slot].WalkFlag != 1 || game.State().ShotActive) continue;
      if (auto at = game.Aim(*w, slot)) game.ClickPlayfield(at->first, at->second);
    }
    game.ClickPlayfield(700, 100, MouseButton::kRight);
    game.RunFor(100);
    look();
  }
  EXPECT_EQ(Walkers(game), 0) << "every walker shot";
  game.AltM(game.Main().Window());
  game.RunFor(100);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(1500);
  look();
  return seen;
}

TEST(NoSoundDevice, TheGameRunsSilentAndOtherwiseTheSame) {
  GameHarness with_sound;
  const std::vector<std::string> heard = PlayAFixedGame(with_sound);
  GameHarness silent;
  silent.backend.SetAudioAvailable(false);
  const std::vector<std::string> unheard = PlayAFixedGame(silent);

  EXPECT_EQ(heard, unheard);
  EXPECT_GT(with_sound.backend.SoundStarts().size(), 3u);
  EXPECT_TRUE(silent.backend.SoundStarts().empty());
  EXPECT_EQ(silent.backend.SoundCopies(), 0);
  EXPECT_TRUE(with_sound.backend.ErrorReports().empty());
  EXPECT_TRUE(silent.backend.ErrorReports().empty());
}

// ---- No display ----

TEST(NoDisplay, LevelsStillLoadAndTheirTimersFireWithoutAFurtherReport) {
  HeadlessBackend backend;
  backend.FailDisplay("Cannot initialise the display: no surface");
  TtfFontEngine fonts;
  UseFonts use(fonts);
  std::string error;
  auto program = Program::Create(backend, GAME_SOURCE_ASSETS, &error);
  ASSERT_TRUE(program) << error;
  program->Start();
  RunUntil(backend, *program, 100 * kMs);
  LoadTheFirstLevel(backend, *program);
  RunUntil(backend, *program, 6000 * kMs);

  EXPECT_EQ(backend.ErrorReports().size(), 1u) << "the display's report alone";
  EXPECT_EQ(program->MainForm->Play.Engine().Count(), 4u);
  for (int slot = 0; slot < 3; ++slot) {
    const ImageSprite* w = program->MainForm->Play.State().EnemySlots[slot].SlotSprite.get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Shown) << "the start timer of slot " << slot << " fired";
  }
  EXPECT_EQ(backend.WindowState(program->MainForm->Window()).presents, 0);
  EXPECT_EQ(backend.FrontWindow(), program->MainForm->Window());
}

// ---- No usable font ----

// The start screen without a font: the buttons show, the credits do not, one
// line on stderr says why, and a level still loads.
Problems StartWithoutAFont() {
  Problems problems;
  HeadlessBackend backend;
  std::string error;
  ::testing::internal::CaptureStderr();
  auto program = Program::Create(backend, GAME_SOURCE_ASSETS, &error);
  if (!program) {
    ::testing::internal::GetCapturedStderr();
    return {"the game did not start: " + error};
  }
  program->Start();
  RunUntil(backend, *program, 200 * kMs);
  const std::string said = ::testing::internal::GetCapturedStderr();

  const Surface shot = backend.Screenshot(program->Form3->Window());
  const TGradText& credits = program->Form3->GradText1;
  const TSpeedButton& quit = program->Form3->SpeedButton4;
  int ink = 0;  // below the last button, which the credits' first row touches
  for (int y = std::max(credits.Top(), quit.Top() + quit.Height()); y < credits.Top() + credits.Height(); ++y)
    for (int x = credits.Left(); x < credits.Left() + credits.Width(); ++x) ink += shot.At(x, y) != 0;
  if (ink != 0) problems.push_back(std::to_string(ink) + " pixels of credits drawn");
  int lettering = 0;
  for (int y = quit.Top(); y < quit.Top() + quit.Height(); ++y)
    for (int x = quit.Left(); x < quit.Left() + quit.Width(); ++x) lettering += shot.At(x, y) != 0;
  if (lettering < 500) problems.push_back("the buttons are not drawn");
  if (std::count(said.begin(), said.end(), '\n') != 1 || said.find("font") == std::string::npos)
    problems.push_back("stderr said: " + said);
  if (!backend.ErrorReports().empty()) problems.push_back("a report: " + backend.ErrorReports()[0].text);

  LoadTheFirstLevel(backend, *program);
  RunUntil(backend, *program, backend.Now() + 1500 * kMs);
  if (program->MainForm->Play.Engine().Count() != 4) problems.push_back("the level did not load");
  return problems;
}

TEST(NoFont, WithoutAFontEngineTheCreditsAreLeftOutWithOneLine) {
  // The report comes once per process: the game starts in a fresh one.
  for (const std::string& problem : InChild(StartWithoutAFont)) ADD_FAILURE() << problem;
}

TEST(NoFont, WhenFontconfigKnowsNoFontTheCreditsAreLeftOutWithOneLine) {
  Scratch scratch;
  const fs::path config = scratch.path() / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (scratch.path() / "cache").string()
                        << "</cachedir></fontconfig>\n";
  Env env("FONTCONFIG_FILE", config.string());
  TtfFontEngine fonts;
  UseFonts use(fonts);
  for (const std::string& problem : StartWithoutAFont()) ADD_FAILURE() << problem;
}

// ---- The file dialog program ----

struct FakeDialog {
  std::string name;
  std::string program;  // "zenity" or "kdialog"
  std::string script;   // the shell script it runs; PID_FILE names a file for its pid
  std::optional<std::string> answer;  // what the game takes from it
  bool killed_from_outside = false;   // the test kills it with SIGKILL once it runs
};

void PrintTo(const FakeDialog& d, std::ostream* os) { *os << d.name; }

class FakeDialogTest : public ::testing::TestWithParam<FakeDialog> {
 protected:
  // Puts the fake program alone on PATH.
  void Install(const FakeDialog& d) {
    bin_ = scratch_.path() / "bin";
    fs::create_directory(bin_);
    pid_file_ = scratch_.path() / "pid";
    std::string script = d.script;
    for (size_t at; (at = script.find("PID_FILE")) != std::string::npos;) script.replace(at, 8, pid_file_.string());
    std::ofstream(bin_ / d.program) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(bin_ / d.program, fs::perms::owner_all);
    path_.emplace("PATH", bin_.string());
  }

  // Polls until the dialog has closed; nullopt when it has not within 10 s.
  static std::optional<std::string> WaitForAnswer(DialogProcess& dialog) {
    for (int i = 0; i < 1000; ++i) {
      if (std::optional<std::string> answer = dialog.Poll()) return answer;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  pid_t DialogPid() const {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(pid_file_);
      pid_t pid = 0;
      if (in >> pid && pid > 0) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  Scratch scratch_;
  fs::path bin_, pid_file_;
  std::optional<Env> path_;
};

TEST_P(FakeDialogTest, ItsEndGivesTheChoiceOrACancel) {
  const FakeDialog& d = GetParam();
  Install(d);
  DialogProcess dialog;
  std::string error;
  ASSERT_TRUE(dialog.Start(OpenDialogRequest{"Open", "*.csh", "csh", "/levels", ""}, &error)) << error;
  if (d.killed_from_outside) {
    const pid_t pid = DialogPid();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
  }
  EXPECT_EQ(WaitForAnswer(dialog), d.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FakeDialogTest,
    ::testing::Values(FakeDialog{"PrintsAChoice", "zenity", "echo '/levels/a level.csh'", "/levels/a level.csh"},
                      FakeDialog{"PrintsAChoiceWithCrLf", "zenity", "printf '/levels/x.csh\\r\\n'", "/levels/x.csh"},
                      FakeDialog{"OnlyKdialogThere", "kdialog", "echo /levels/k.csh", "/levels/k.csh"},
                      FakeDialog{"IsCancelled", "zenity", "exit 1", ""},
                      FakeDialog{"EndsWithoutAWord", "zenity", "exit 0", ""},
                      FakeDialog{"FailsAfterPrinting", "zenity", "echo /levels/x.csh; exit 5", ""},
                      FakeDialog{"KillsItself", "zenity", "kill -KILL $$", ""},
                      FakeDialog{"CrashesAfterPrinting", "zenity", "echo /levels/x.csh; kill -SEGV $$", ""},
                      FakeDialog{"IsKilled", "zenity", "echo $$ > PID_FILE; exec /bin/sleep 30", "", true},
                      // A helper it started holds the output open after it ended.
                      FakeDialog{"LeavesAHelperBehind", "zenity", "/bin/sleep 2 & echo /levels/x.csh", "/levels/x.csh"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FakeDialogTest, OneThatIgnoresTheRequestToEndIsStoppedWhenTheGameEnds) {
  Install({"IgnoresTerm", "zenity", "trap '' TERM; echo $$ > PID_FILE; while :; do /bin/sleep 0.1; done", ""});
  std::optional<DialogProcess> dialog(std::in_place);
  std::string error;
  ASSERT_TRUE(dialog->Start(OpenDialogRequest{"Open", "*.csh", "csh", "", ""}, &error)) << error;
  const pid_t pid = DialogPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(dialog->Poll(), std::nullopt);

  // The game ends while the dialog is open. The program never ends by
  // itself: the game must end it. Should the game wait for it instead, the
  // test ends it after a while, so as to fail rather than hang.
  std::atomic<bool> ended{false};
  std::thread ending([&] {
    dialog.reset();
    ended = true;
  });
  for (int i = 0; i < 3000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool ended_by_the_game = ended;
  // Until the game has waited for it, the process id is still the dialog's.
  if (!ended) ::kill(pid, SIGKILL);
  ending.join();
  EXPECT_TRUE(ended_by_the_game) << "the game waited for the dialog program to end";
  EXPECT_NE(::kill(pid, 0), 0) << "the dialog program is gone";
}

// The fake programs answer with the arguments they were given.
TEST_F(FakeDialogTest, TheSaveModeStartsFromTheCurrentNameAndConfirmsAnOverwriteWhenAsked) {
  OpenDialogRequest request{"Save as", "*.csh", "csh", "/levels", "/levels/mine.csh"};
  request.save = true;
  request.confirm_overwrite = false;
  std::string error;
  Install({"ZenityNew", "zenity", "echo \"$*\"", ""});
  {
    DialogProcess dialog;
    ASSERT_TRUE(dialog.Start(request, &error)) << error;
    const std::string args = WaitForAnswer(dialog).value_or("");
    EXPECT_NE(args.find("--save "), std::string::npos) << args;
    EXPECT_EQ(args.find("--confirm-overwrite"), std::string::npos) << args;
  }
  request.confirm_overwrite = true;
  Install({"Zenity", "zenity", "echo \"$*\"", ""});
  {
    DialogProcess dialog;
    ASSERT_TRUE(dialog.Start(request, &error)) << error;
    const std::string args = WaitForAnswer(dialog).value_or("");
    EXPECT_NE(args.find("--save --confirm-overwrite"), std::string::npos) << args;
    EXPECT_NE(args.find("--filename=/levels/mine.csh"), std::string::npos) << args;
  }
  fs::remove(bin_ / "zenity");
  Install({"Kdialog", "kdialog", "echo \"$*\"", ""});
  {
    DialogProcess dialog;
    ASSERT_TRUE(dialog.Start(request, &error)) << error;
    const std::string args = WaitForAnswer(dialog).value_or("");
    EXPECT_NE(args.find("--getsavefilename /levels/mine.csh"), std::string::npos) << args;
  }
  // Opening asks as before.
  request.save = false;
  {
    DialogProcess dialog;
    ASSERT_TRUE(dialog.Start(request, &error)) << error;
    const std::string args = WaitForAnswer(dialog).value_or("");
    EXPECT_NE(args.find("--getopenfilename /levels/"), std::string::npos) << args;
  }
}

TEST_F(FakeDialogTest, WithoutADialogProgramTheReasonSaysToInstallZenity) {
  bin_ = scratch_.path() / "bin";
  fs::create_directory(bin_);
  path_.emplace("PATH", bin_.string());
  DialogProcess dialog;
  std::string error;
  EXPECT_FALSE(dialog.Start(OpenDialogRequest{"Open", "*.csh", "csh", "", ""}, &error));
  EXPECT_NE(error.find("install zenity"), std::string::npos) << error;
  EXPECT_EQ(dialog.Poll(), "") << "nothing runs, nothing is chosen";
}

}  // namespace
}  // namespace game::testing

// The level check as a library, as the level editor uses it: the same
// findings from bytes as from a file, every finding on a line of the file,
// the rows it calls feet and grass taken from the game's own pictures, and
// what it says will happen, played on the real game headless.
#include "level/level_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/inventory.h"
#include "harness.h"
#include "platform/bmp.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Levels with one mistake or more each.
const std::vector<std::string> kLevels = {
    "2\r\nMenr\r\n40\r\n380\r\n500\r\nMenr\r\n300\r\n380\r\n2500\r\nMenl\r\n560\r\n380\r\n4000\r\n"
    "Menl\r\n100\r\n400\r\n5000\r\n",
    "\xEF\xBB\xBF"
    "1\nMenr\n\n380\n500ms\nMenr\n300\n380\n2500\n",
    "3\r\nMenr\r\n40\r\n700\r\n0\r\nMenl\r\n-20\r\n100\r\n900\r\nMenr\r\n580\r\n504\r\n900\r\n",
    "\r\n2\r\nMenr \r\n1,000\r\n1.5\r\n",
    "",
};

int LineCount(const std::string& bytes) {
  // Every line end: CR LF, CR alone or LF alone; a last line without one counts too.
  int lines = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      ++lines;
  }
  return lines;
}

std::vector<std::string> Shown(const LevelCheck& check) {
  std::vector<std::string> out;
  for (const CheckedRecord& c : check.records)
    out.push_back(std::to_string(c.record.index) + " " + DescribeAction(c));
  for (const Finding& f : check.findings)
    out.push_back(std::to_string(f.line) + " " + f.kind + ": " + f.message + " [" + f.text + "]");
  return out;
}

TEST(LevelCheck, BytesAndFilesGiveTheSameFindings) {
  const fs::path file =
      fs::temp_directory_path() / ("level_check_test." + std::to_string(getpid()) + ".csh");
  for (const std::string& bytes : kLevels) {
    std::ofstream(file, std::ios::binary) << bytes;
    const LevelCheck from_file = CheckLevelFile(file.string());
    const LevelCheck from_bytes = CheckLevelBytes(bytes);
    EXPECT_EQ(from_file.error, "");
    EXPECT_EQ(Shown(from_file), Shown(from_bytes));
    EXPECT_EQ(from_file.empty, from_bytes.empty);
    EXPECT_EQ(from_file.Placed(), from_bytes.Placed());
  }
  fs::remove(file);
}

TEST(LevelCheck, EveryFindingIsOnALineOfTheFileInLineOrder) {
  for (const std::string& bytes : kLevels) {
    const LevelCheck check = CheckLevelBytes(bytes);
    int last = 1;
    for (const Finding& f : check.findings) {
      EXPECT_GE(f.line, last) << f.message;
      EXPECT_LE(f.line, LineCount(bytes)) << f.message;
      EXPECT_FALSE(f.message.empty());
      last = f.line;
    }
  }
  EXPECT_EQ(CheckLevelBytes(kLevels[0]).findings.size(), 2u);  // slot 0's early start, and one
  EXPECT_GE(CheckLevelBytes(kLevels[2]).findings.size(), 4u);
}

TEST(LevelCheck, AFileThatCannotBeReadSaysWhyAndNothingElse) {
  const LevelCheck check = CheckLevelFile("/nonexistent/level.csh");
  EXPECT_EQ(check.error, "No such file or directory");
  EXPECT_TRUE(check.records.empty());
  EXPECT_TRUE(check.findings.empty());
  EXPECT_FALSE(check.Stops());
}

std::string Asset(const std::string& name) {
  return std::string(GAME_SOURCE_ASSETS) + "/pictures/" + name + ".bmp";
}

// The feet: the lowest row of each walking pattern that is not the colour key.
TEST(WhereSoldiersStand, FeetAreOnTheLowestOpaqueRowOfEveryWalkingPattern) {
  for (const char* name : {"Menr", "Menl"}) {
    std::string error;
    const auto image = LoadBmp(Asset(name), &error);
    ASSERT_TRUE(image) << error;
    for (int left = 0; left < image->width; left += 100) {
      int lowest = -1;
      for (int y = 0; y < image->height; ++y)
        for (int x = left; x < left + 100; ++x)
          if (image->At(x, y) != 0) lowest = y;
      EXPECT_EQ(lowest, kFeetRow) << name << " pattern " << left / 100;
    }
  }
}

// The grass: from its first row down, most of every row is green; above it,
// no row is.
TEST(WhereSoldiersStand, GrassBeginsWhereMostOfARowIsGreen) {
  std::string error;
  const auto image = LoadBmp(Asset("background1"), &error);
  ASSERT_TRUE(image) << error;
  auto green = [&](int y) {
    int n = 0;
    for (int x = 0; x < image->width; ++x) {
      const uint32_t p = image->At(x, y);
      const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      n += g > r + 15 && g > b + 15;
    }
    return 2 * n > image->width;
  };
  for (int y = 0; y < image->height; ++y) EXPECT_EQ(green(y), y >= kGrassTop) << "row " << y;
}

// Checks a level given as its lines, each ended with CR LF.
LevelCheck CheckLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return CheckLevelBytes(bytes);
}

// Plays a level from its load until `ms` later; returns each slot's lowest
// and highest X from `from_ms` on.
struct Span {
  double low = 1e9, high = -1e9;
};
std::vector<Span> Play(const std::vector<std::string>& lines, int from_ms, int ms) {
  testing::GameHarness game;
  game.RunFor(1100);  // slot 0 walks from the load on, as it does after the start
  game.LoadLevel(
      testing::WriteLevel(::testing::UnitTest::GetInstance()->current_test_info()->name(), lines));
  const int64_t loaded = game.Now();
  std::vector<Span> spans(kSlotCount);
  while (game.Now() < loaded + ms * testing::kMs) {
    game.RunFrames(1);
    if (game.Now() < loaded + from_ms * testing::kMs) continue;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (ImageSprite* w = game.Walker(slot)) {
        spans[slot].low = std::min(spans[slot].low, w->PosX);
        spans[slot].high = std::max(spans[slot].high, w->PosX);
      }
    }
  }
  return spans;
}

TEST(WhatTheCheckSays, SoldiersStartingTogetherAtBothEdgesTurnInPlace) {
  const std::vector<std::string> level = {"2",   "Menr", "300",  "380", "500", "Menr", "-20",
                                          "380", "900",  "Menl", "580", "400", "900"};
  const LevelCheck check = CheckLines(level);
  // Slot 0's early start; record 1 starts partly left of the playfield and
  // left of the walking range; and the two at the ends.
  std::vector<std::string> kinds;
  for (const Finding& f : check.findings) kinds.push_back(f.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"early start", "partly outside", "outside the walk",
                                             "back and forth"}));

  // In the second after they all start walking, nobody gets more than a few
  // steps from where it was (walking freely, it would cover 300 pixels).
  const std::vector<Span> spans = Play(level, 1000, 2000);
  for (int slot = 0; slot < 3; ++slot) EXPECT_LE(spans[slot].high - spans[slot].low, 60) << slot;
}

TEST(WhatTheCheckSays, ASoldierBeyondTheWalkingRangeSendsEveryoneBack) {
  // Slot 1 starts at X 700, right of the turn at X 580, together with slot 2
  // at X 300; both face right.
  const std::vector<std::string> level = {"2",   "",    "0",   "0",   "0",   "Menr", "700",
                                          "380", "500", "Menr", "300", "380", "500"};
  const LevelCheck check = CheckLines(level);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings[0].kind, "outside the walk");
  EXPECT_NE(check.findings[0].message.find("every soldier walks left, until it is back at X 580"),
            std::string::npos)
      << check.findings[0].message;

  // Until slot 1 is back at X 580 (24 steps of 5 pixels), both walk left.
  const std::vector<Span> spans = Play(level, 500, 500 + 400);
  EXPECT_LE(spans[2].high, 300) << "slot 2 walked right";
  EXPECT_LE(spans[2].low, 300 - 20 * 5);
  EXPECT_GE(spans[1].low, 575);
}

TEST(WhatTheCheckSays, ASoldierNeverSeenStillTurnsTheOthers) {
  // The one seen walks from X 40, the unseen one from X 560, both rightwards:
  // the group turns when the unseen one reaches X 580.
  const std::vector<std::string> level = {"2",   "",    "0",    "0",   "0",   "Menr", "40",
                                          "380", "500", "Menr", "560", "700", "500"};
  const LevelCheck check = CheckLines(level);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings[0].kind, "never visible");
  EXPECT_NE(check.findings[0].message.find("yet it still turns the others"), std::string::npos);

  const std::vector<Span> spans = Play(level, 0, 3000);
  EXPECT_LE(spans[1].high, 300) << "the seen soldier turned long before X 580";
  EXPECT_GE(spans[2].high, 580);
}

}  // namespace
}  // namespace game

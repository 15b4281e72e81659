// Challenge mode's best scores: the hash that names a level, the scores
// file's text, and what the store does with a file it cannot use.
#include "game/best_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "level/sha256.h"
#include "scratch.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Three levels' keys, as the game makes them.
const std::string kLevelA = LevelKey("level a");
// LevelKey yields the 64-digit lowercase hex SHA-256 of its text, as the last line of the Sha256
// test checks. The 63- and 65-digit cases in kDamaged are built by trimming or extending these
// keys, so they rely on that length.
const std::string kLevelB = LevelKey("level b");
const std::string kLevelC = LevelKey("level c");

// The 55- and 56-byte inputs sit on either side of the point where the message length stops
// fitting in the final 64-byte block. The million-byte input runs through many blocks.
TEST(Sha256, GivesThePublishedDigests) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 55 bytes: the most that still leaves room for the length in one block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      // 56 bytes: the length no longer fits in the last block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Only the input's size goes into the failure message, because printing the million-byte input
  // itself would flood the output.
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
  // A level's key is exactly Sha256Hex of its text, so the stored keys are these hex digests.
  EXPECT_EQ(LevelKey("abc"), cases[1].digest);
}

TEST(BestScoresText, ReadsWhatItWrites) {
  // The table mixes level keys with the plain "total" key and covers both ends of the score range,
  // 0 and INT64_MAX. FormatBestScores followed by ParseBestScores must return it unchanged.
  const ScoreTable scores{{kLevelA, 1200}, {kLevelB, 0}, {kLevelC, INT64_MAX}, {"total", 98765}};
  std::string problem;
  // On refusal ParseBestScores returns an empty optional and writes its reason into `problem`,
  // which the assertion then prints.
  const std::optional<ScoreTable> back = ParseBestScores(FormatBestScores(scores), &problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(*back, scores);
}

TEST(BestScoresText, ReadsLinesAsPeopleWriteThem) {
  // Empty text and text holding only comments or blank lines give an empty table. CRLF endings,
  // surrounding spaces and tabs, and leading zeros are accepted, so "007" reads as 7.
  const struct {
    std::string text;
    ScoreTable expected;
  } cases[] = {
      {"", {}},
      {"# nothing played yet\n\n", {}},
      {kLevelA + " 50\r\ntotal 70\r\n", {{kLevelA, 50}, {"total", 70}}},
      {"  " + kLevelA + " \t 007  \n\ttotal 9223372036854775807", {{kLevelA, 7}, {"total", INT64_MAX}}},
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::optional<ScoreTable> read = ParseBestScores(c.text, &problem);
    ASSERT_TRUE(read) << c.text << ": " << problem;
    EXPECT_EQ(*read, c.expected) << c.text;
  }
}

// Each starts with a good line, so that a store left empty shows the whole
// file was set aside, not just the bad line.
const struct {
  std::string text;
  const char* problem;
} kDamaged[] = {
    {kLevelA + " 10\nnonsense\n", "line 2"},
    {kLevelA + " 10\n" + kLevelB.substr(1) + " 5\n", "line 2"},            // 63 digits
    {kLevelA + " 10\n" + kLevelB + "0 5\n", "line 2"},                     // 65 digits
    {kLevelA + " 10\n\n# fine\n" + "X" + kLevelB.substr(1) + " 5\n", "line 4"},
    {kLevelA + " 10\ntotal -5\n", "line 2"},
    {kLevelA + " 10\ntotal +5\n", "line 2"},
    {kLevelA + " 10\ntotal 12x\n", "line 2"},
    {kLevelA + " 10\ntotal 1.5\n", "line 2"},
    {kLevelA + " 10\ntotal 9223372036854775808\n", "line 2"},  // one past the largest
    {kLevelA + " 10\ntotal\n", "line 2"},
    {kLevelA + " 10\ntotal 5 6\n", "line 2"},
    {kLevelA + " 10\nTOTAL 5\n", "line 2"},
    {kLevelA + " 10\ntotal 5\n" + kLevelA + " 20\n", "line 3"},
    {kLevelA + " 10\ntotal 5\ntotal 6\n", "line 3"},
    {kLevelA + " 10\n" + std::string("total 5\0", 8) + "\n", "line 2"},
    {kLevelA + " 10\n\x89PNG\r\n\x1a\n", "line 2"},
};

TEST(BestScoresText, ADamagedFileIsRefusedWithTheLineThatIsWrong) {
  for (const auto& c : kDamaged) {
    std::string problem;
    EXPECT_FALSE(ParseBestScores(c.text, &problem)) << c.text;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << "\n" << problem;
  }
}

class BestScoresFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps "\r\n" and embedded NUL bytes exactly as given, and each call truncates the
  // file.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    // A missing file gives an empty string rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs `step`, returning what it wrote to stderr.
  template <typename Step>
  static std::string Said(Step step) {
    ::testing::internal::CaptureStderr();
    step();
    // GetCapturedStderr ends the capture that CaptureStderr began, so each Said call wraps exactly
    // one step.
    return ::testing::internal::GetCapturedStderr();
  }
  // Counts newline characters, so a complaint printed as one newline-terminated line counts as 1.
  static long Lines(const std::string& said) { return std::count(said.begin(), said.end(), '\n'); }

  testing::Scratch scratch_;
  // path_ is built from scratch_, so scratch_ must stay declared first to be constructed first.
  std::string path_ = (scratch_.path() / "scores.txt").string();
};

TEST_F(BestScoresFileTest, AMissingFileGivesNoScoresQuietly) {
  BestScores scores(path_);
  EXPECT_EQ(Said([&] { scores.Load(); }), "");
  EXPECT_EQ(scores.Best(kLevelA), 0);
  EXPECT_EQ(scores.Best(kTotalKey), 0);
  // Load on a missing file must not create one.
  EXPECT_FALSE(fs::exists(path_)) << "reading writes nothing";
}

TEST_F(BestScoresFileTest, RecordedScoresAreReadBackFromTheFile) {
  BestScores scores(path_);
  scores.Load();
  EXPECT_EQ(Said([&] {
              EXPECT_TRUE(scores.Record(kLevelA, 300));
              EXPECT_TRUE(scores.Record(kLevelB, 1));
              EXPECT_TRUE(scores.Record(kLevelC, 4500));
              EXPECT_TRUE(scores.Record(kTotalKey, 4801));
            }),
            "");
  // The scratch directory must hold scores.txt alone after saving. Any temporary file used while
  // writing has to be renamed onto it, not left behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch_.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"scores.txt"}) << "the temporary file is renamed";

  BestScores again(path_);
  EXPECT_EQ(Said([&] { again.Load(); }), "");
  EXPECT_EQ(again.Best(kLevelA), 300);
  EXPECT_EQ(again.Best(kLevelB), 1);
  EXPECT_EQ(again.Best(kLevelC), 4500);
  EXPECT_EQ(again.Best(kTotalKey), 4801);
  EXPECT_EQ(again.Best(LevelKey("never played")), 0);
}

TEST_F(BestScoresFileTest, OnlyAStrictlyBetterScoreIsANewBestAndIsSaved) {
  BestScores scores(path_);
  scores.Load();
  const struct {
    std::int64_t score;
    bool new_best;
    std::int64_t best_after;
  } plays[] = {
      {0, false, 0},  // nothing beats no score at all
      {-40, false, 0},
      {250, true, 250},
      {250, false, 250},  // a tie is not a new best
      {249, false, 250},
      {251, true, 251},
      {INT64_MAX, true, INT64_MAX},
  };
  // A fresh BestScores reads the file after every play, which proves each new best is written at
  // once. Because an unplayed level reads as 0 and only a strictly higher score counts, scores of
  // 0 and -40 are not new bests.
  for (const auto& play : plays) {
    EXPECT_EQ(scores.Record(kLevelA, play.score), play.new_best) << play.score;
    EXPECT_EQ(scores.Best(kLevelA), play.best_after) << play.score;
    BestScores on_disk(path_);
    on_disk.Load();
    EXPECT_EQ(on_disk.Best(kLevelA), play.best_after) << play.score;
  }
  EXPECT_EQ(scores.Best(kLevelB), 0) << "each level has a best of its own";
  EXPECT_EQ(scores.Best(kTotalKey), 0);
}

TEST_F(BestScoresFileTest, AKeyTheFileCannotHoldIsNotRecorded) {
  BestScores scores(path_);
  // A file name, an empty key and a 62-digit key are all refused. Load is never called, so Record
  // must fail without a file and create none.
  for (const std::string& key : {std::string("level1.csh"), std::string(""), kLevelA.substr(2)}) {
    EXPECT_FALSE(scores.Record(key, 100)) << key;
    EXPECT_EQ(scores.Best(key), 0) << key;
  }
  EXPECT_FALSE(fs::exists(path_));
}

// The first good line of the damaged text must not survive: Best(kLevelA) stays 0. The next new
// best then rewrites the whole file from memory alone, so reloading it is silent.
TEST_F(BestScoresFileTest, ADamagedFileGivesNoScoresOneLineAndIsReplacedWhole) {
  for (const auto& c : kDamaged) {
    Write(c.text);
    BestScores scores(path_);
    const std::string said = Said([&] { scores.Load(); });
    EXPECT_EQ(scores.Best(kLevelA), 0) << c.text;
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    EXPECT_NE(said.find(c.problem), std::string::npos) << said;
    EXPECT_EQ(Read(), c.text) << "left alone until the next new best";

    EXPECT_TRUE(scores.Record(kLevelB, 5));
    BestScores again(path_);
    EXPECT_EQ(Said([&] { again.Load(); }), "") << Read();
    EXPECT_EQ(again.Best(kLevelA), 0) << "nothing of the damaged file is kept";
    EXPECT_EQ(again.Best(kLevelB), 5);
  }
}

TEST_F(BestScoresFileTest, ATooLongOrUnreadableFileGivesNoScoresAndOneLine) {
  // The 2 MiB tail is '#' comment lines that would otherwise parse, so the refusal comes from size
  // alone.
  Write(kLevelA + " 10\n" + std::string(2 * 1024 * 1024, '#'));
  BestScores too_long(path_);
  std::string said = Said([&] { too_long.Load(); });
  EXPECT_EQ(too_long.Best(kLevelA), 0);
  EXPECT_EQ(Lines(said), 1) << said;

  fs::remove(path_);
  // Opening a directory as the scores file fails. The single complaint must name the path.
  fs::create_directory(path_);  // a folder where the file should be
  BestScores folder(path_);
  said = Said([&] { folder.Load(); });
  EXPECT_EQ(Lines(said), 1) << said;
  EXPECT_NE(said.find(path_), std::string::npos) << said;
}

TEST_F(BestScoresFileTest, AScoreThatCannotBeSavedStillCountsForThisRun) {
  Write("not a folder");
  // A file stands where the scores' folder should be, which stops anyone.
  BestScores scores((fs::path(path_) / "scores.txt").string());
  scores.Load();
  bool new_best = false;
  const std::string said = Said([&] { new_best = scores.Record(kLevelA, 700); });
  EXPECT_TRUE(new_best);
  EXPECT_EQ(Lines(said), 1) << said;
  EXPECT_NE(said.find(path_), std::string::npos) << said;
  EXPECT_EQ(scores.Best(kLevelA), 700);
  // The best that failed to save still stands in memory, so 600 does not beat 700.
  EXPECT_FALSE(scores.Record(kLevelA, 600)) << "the unsaved best is still the one to beat";
  EXPECT_EQ(Read(), "not a folder");
}

TEST_F(BestScoresFileTest, WithoutAPathNothingIsReadOrWritten) {
  Write(kLevelA + " 10\n");
  // An empty path keeps scores in memory only. Load and Record print nothing, and the existing
  // file is untouched.
  BestScores scores("");
  EXPECT_EQ(Said([&] { scores.Load(); }), "");
  EXPECT_EQ(scores.Best(kLevelA), 0);
  EXPECT_EQ(Said([&] { EXPECT_TRUE(scores.Record(kLevelA, 20)); }), "");
  EXPECT_EQ(scores.Best(kLevelA), 20);
  EXPECT_EQ(Read(), kLevelA + " 10\n");
}

// Text() and LoadText() move the whole table as a string without any file.
TEST(BestScoresPage, TheTextTravelsWholeAndDamagedTextStartsAfresh) {
  BestScores played("");
  played.Record(kLevelA, 40);
  played.Record(kTotalKey, 90);
  BestScores next_visit("");
  ::testing::internal::CaptureStderr();
  next_visit.LoadText(played.Text());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(next_visit.Best(kLevelA), 40);
  EXPECT_EQ(next_visit.Best(kTotalKey), 90);

  for (const auto& c : kDamaged) {
    ::testing::internal::CaptureStderr();
    // next_visit is reused across all cases. Each damaged text leaves both kLevelA and total at 0,
    // so a refused LoadText drops the scores loaded before it rather than keeping them.
    next_visit.LoadText(c.text);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(next_visit.Best(kLevelA), 0) << c.text;
    EXPECT_EQ(next_visit.Best(kTotalKey), 0) << c.text;
    // Plain TEST has no fixture, so this counts newlines directly instead of calling Lines.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.problem), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace game

// The settings file: what it reads, what it writes, and what it does with a
// file it cannot use.
#include "game/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace game {
namespace {

namespace fs = std::filesystem;

// Every playfield size choice is paired with sound on and with sound off. The unknown keys ride
// along, one of them holding a blank and an '=' in its value, so the test passes only if
// formatting and parsing keep such a value whole.
TEST(SettingsText, ReadsWhatItWritesWithUnknownKeysKept) {
  for (const PlayfieldSizeChoice& choice : kPlayfieldSizes) {
    for (bool sound : {true, false}) {
      SettingsText text{{sound, choice.size}, {{"colour", "blue"}, {"later.option", "a b=c"}}};
      std::string problem;
      const std::optional<SettingsText> back = ParseSettings(FormatSettings(text), &problem);
      ASSERT_TRUE(back) << problem;
      EXPECT_EQ(back->values, text.values);
      EXPECT_EQ(back->others, text.others);
    }
  }
}

// Empty text and a comment-only file parse to the default Settings{}. CRLF endings, blanks around
// key, '=' and value, and a missing final newline are all accepted. When a key repeats, the later
// line wins.
TEST(SettingsText, ReadsLinesAsPeopleWriteThem) {
  const struct {
    const char* text;
    Settings expected;
  } cases[] = {
      {"", {}},
      {"# nothing chosen yet\n\n", {}},
      {"sound=off\r\nplayfield=fit\r\n", {false, PlayfieldSize::kFitToScreen}},
      {"  playfield = whole  \n sound= on", {true, PlayfieldSize::kWholeMultiples}},
      {"playfield=fit\nplayfield=1:1\n", {true, PlayfieldSize::kOneToOne}},  // the last one counts
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::optional<SettingsText> read = ParseSettings(c.text, &problem);
    ASSERT_TRUE(read) << c.text << ": " << problem;
    EXPECT_EQ(read->values, c.expected) << c.text;
  }
}

// Each text must be refused, and the problem message must name the offending line.
TEST(SettingsText, ADamagedFileIsRefusedWithTheLineThatIsWrong) {
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"sound=on\nsomething\n", "line 2"},
      {"sound=loud\n", "line 1"},
      {"sound=on\nplayfield=huge\n", "line 2"},
      {"=on\n", "line 1"},
      {std::string("sound=on\nplay\0field=fit\n", 24), "line 2"},
      {"\x89PNG\r\n\x1a\n", "line 1"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseSettings(c.text, &problem)) << c.text;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// Each test gets a folder named after the process id and the test name, so tests and parallel runs
// never share files. SetUp only removes leftovers and does not create the folder, so a test can
// check that nothing was made.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("game-settings-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = (dir_ / "settings.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& text) {
    // Creating the folder here is what lets most tests see it exist, while the no-path test sees
    // it absent.
    fs::create_directories(dir_);
    // Binary mode on both write and read keeps bytes exact, with no newline translation, so Read()
    // can be compared with the text written.
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Loads, returning what went to stderr.
  std::string Load(SettingsFile& file, Settings& loaded) {
    ::testing::internal::CaptureStderr();
    // CaptureStderr must be paired with this GetCapturedStderr before anything else captures.
    loaded = file.Load();
    return ::testing::internal::GetCapturedStderr();
  }

  // What the settings folder holds: a save leaves nothing but the file.
  std::vector<std::string> FolderHolds() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Sorting makes the comparison independent of directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsQuietly) {
  SettingsFile file(path_);
  // Starting from non-default values shows that Load really overwrote them.
  Settings loaded{false, PlayfieldSize::kFitToScreen};
  EXPECT_EQ(Load(file, loaded), "");
  EXPECT_EQ(loaded, Settings{});
  EXPECT_FALSE(fs::exists(path_)) << "reading writes nothing";
}

TEST_F(SettingsFileTest, SavedSettingsAreReadBackAndUnknownKeysSurvive) {
  Write("# from a later game\nvolume=7\nsound=on\nplayfield=1:1\n");
  SettingsFile file(path_);
  Settings loaded;
  EXPECT_EQ(Load(file, loaded), "");
  std::string error;
  ASSERT_TRUE(file.Save({false, PlayfieldSize::kFitToScreen}, &error)) << error;
  // Only settings.txt remains, so whatever the save wrote first was renamed into place.
  EXPECT_EQ(FolderHolds(), std::vector<std::string>{"settings.txt"}) << "the temporary file is renamed";

  SettingsFile again(path_);
  EXPECT_EQ(Load(again, loaded), "");
  EXPECT_EQ(loaded, (Settings{false, PlayfieldSize::kFitToScreen}));
  EXPECT_NE(Read().find("volume=7\n"), std::string::npos) << Read();
  // The unknown key read back from the saved file still answers Other(). An absent key gives an
  // empty string.
  EXPECT_EQ(again.Other("volume"), "7");
  EXPECT_EQ(again.Other("share_url"), "");
}

TEST_F(SettingsFileTest, ADamagedFileGivesTheDefaultsOneLineAndIsReplacedAtTheNextSave) {
  // A line without '=', a single 70 KiB line, and a 0xFF byte. Each Write overwrites the previous
  // case's file.
  const std::string damaged[] = {
      "sound=on\nplayfield=fit\ngarbage without equals\nkept=no\n",
      std::string(70 * 1024, 'x'),
      std::string("sound=o\xff\n"),
  };
  for (const std::string& text : damaged) {
    Write(text);
    SettingsFile file(path_);
    Settings loaded{false, PlayfieldSize::kWholeMultiples};
    const std::string said = Load(file, loaded);
    EXPECT_EQ(loaded, Settings{});
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    // Loading a damaged file must not rewrite it. Only the Save below replaces it, and it replaces
    // it wholly.
    EXPECT_EQ(Read(), text) << "left alone until the next change";

    std::string error;
    ASSERT_TRUE(file.Save({true, PlayfieldSize::kWholeMultiples}, &error)) << error;
    EXPECT_EQ(Read().find("kept"), std::string::npos) << "nothing of the damaged file is kept";
    SettingsFile again(path_);
    EXPECT_EQ(Load(again, loaded), "");
    EXPECT_EQ(loaded, (Settings{true, PlayfieldSize::kWholeMultiples}));
  }
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadGivesTheDefaultsAndOneLine) {
  // The test passes only if Load reports one line and falls back to defaults. Save must fail with
  // a message, leave the folder standing, and leave no temporary file beside it.
  fs::create_directories(path_);  // a folder where the file should be
  SettingsFile file(path_);
  Settings loaded{false, PlayfieldSize::kFitToScreen};
  const std::string said = Load(file, loaded);
  EXPECT_EQ(loaded, Settings{});
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  std::string error;
  EXPECT_FALSE(file.Save({false, PlayfieldSize::kFitToScreen}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(path_)) << "what stands there is left alone";
  EXPECT_EQ(FolderHolds(), std::vector<std::string>{"settings.txt"}) << "no temporary file is left";
}

TEST_F(SettingsFileTest, WithoutAPathNothingIsReadOrWritten) {
  SettingsFile file("");
  Settings loaded;
  EXPECT_EQ(Load(file, loaded), "");
  std::string error;
  EXPECT_TRUE(file.Save({false, PlayfieldSize::kFitToScreen}, &error));
  // The fixture folder was never created, so its absence proves Save touched nothing.
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
}  // namespace game

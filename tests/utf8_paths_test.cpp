// Folders and files named outside ASCII: the game finds its assets, levels
// and settings wherever the player keeps them, on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/assets.h"
#include "game/settings.h"
#include "harness.h"
#include "platform/file_bytes.h"
#include "platform/utf8_path.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// A folder whose name Windows' ANSI code pages cannot spell.
class Utf8Paths : public ::testing::Test {
 protected:
  // The name joins non-ASCII text with the process id and the test's name, so separate processes
  // and separate tests never share a folder. Anything left from an earlier run is removed before
  // the folder is created.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           PathFromUtf8("game-Übung-兵-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The folder as a UTF-8 string, the form the game's own functions take.
  std::string Dir() const { return Utf8FromPath(dir_); }

  fs::path dir_;
};

TEST_F(Utf8Paths, TheNamesOnDiskAreTheNamesGiven) {
  const std::string name = "Ström 兵 Ωμέγα.csh";
  // The file is created through PathFromUtf8, and listing the folder back through Utf8FromPath
  // must give the very same bytes.
  std::ofstream(dir_ / PathFromUtf8(name), std::ios::binary) << "0\r\n";
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(dir_))
    listed.push_back(Utf8FromPath(entry.path().filename()));
  EXPECT_EQ(listed, std::vector<std::string>{name});

  std::vector<uint8_t> bytes;
  std::string reason;
  ASSERT_TRUE(ReadFileBytes(Dir() + "/" + name, 1024, &bytes, &reason)) << reason;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0\r\n");
}

TEST_F(Utf8Paths, TheGameInstalledThereLoadsItsAssetsAndALevelNamedSo) {
  // The copied assets must be found under the non-ASCII folder, and the path FindAssetDir returns
  // must resolve to the same place.
  fs::copy(GAME_SOURCE_ASSETS, dir_ / "assets", fs::copy_options::recursive);
  const std::string assets = FindAssetDir(Dir());
  EXPECT_EQ(PathFromUtf8(assets), fs::weakly_canonical(dir_ / "assets"));

  GameHarness game(60, assets);
  const std::string level = Dir() + "/Ström 兵.csh";
  // The level names only slot 0: a "Menr" walker at 40,380 that appears after 100 ms, well within
  // the 500 ms run.
  std::ofstream(PathFromUtf8(level), std::ios::binary) << "0\r\nMenr\r\n40\r\n380\r\n100\r\n";
  game.LoadLevel(level);
  game.RunFor(500);
  ASSERT_NE(game.Walker(0), nullptr) << "the level was not read";
  EXPECT_TRUE(game.Walker(0)->Shown);
}

TEST_F(Utf8Paths, SettingsAreKeptInAFolderNamedSo) {
  // The "設定" subfolder does not exist yet, so Save has to create it.
  const std::string path = Dir() + "/設定/settings.txt";
  const Settings chosen{false, PlayfieldSize::kFitToScreen};
  std::string error;
  ASSERT_TRUE(SettingsFile(path).Save(chosen, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(path)));
  EXPECT_EQ(SettingsFile(path).Load(), chosen);
}

}  // namespace
}  // namespace game::testing

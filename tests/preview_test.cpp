// The editor's preview against the game itself: for a level and a moment, the
// preview shows every soldier where the game, run headless from "Test", has it
// at that same millisecond after the level was placed.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_form.h"
#include "editor/level_preview.h"
#include "harness.h"

namespace game::testing {
namespace {

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Describe(const PreviewFrame& frame) {
  std::ostringstream out;
  for (int i = 0; i < kSlotCount; ++i) {
    const PreviewSoldier& s = frame[static_cast<size_t>(i)];
    if (!s.present) continue;
    out << " [" << i << (s.shown ? " shown " : " hidden ") << s.x << "," << s.y << " "
        << (s.picture ? s.picture->Name() : "-") << "#" << s.pattern << "]";
  }
  return out.str();
}

struct PreviewCase {
  const char* name;
  std::string text;
};

std::vector<PreviewCase> Cases() {
  const std::string levels = std::string(GAME_SOURCE_ASSETS) + "/levels/";
  std::vector<PreviewCase> cases;
  for (const char* name : {"level1.csh", "level2.csh", "level3.csh", "level4.csh", "level5.csh"})
    cases.push_back({name, Bytes(levels + name)});
  // Slot 0 walks unseen from the placing and shows up far from its place;
  // walkers near both edges make everyone turn early.
  cases.push_back({"slot 0 late, turns at both edges",
                   Lines({"3", "Menr", "100", "400", "3000", "Menl", "560", "420", "700", "Menr",
                          "5", "380", "1234", "Menl", "575", "440", "2"})});
  // Delay 0 never appears; slot 0 with delay 0 walks unseen for good.
  cases.push_back({"never appearing soldiers", Lines({"2", "Menr", "300", "400", "0", "Menr", "100",
                                                      "400", "0", "Menl", "200", "450", "1500"})});
  return cases;
}

const int64_t kMoments[] = {0,    1,    16,   17,   34,   499,  500,  501,   1000,
                            1017, 1234, 2500, 3001, 4000, 4017, 7777, 12000, 14000};

TEST(Preview, SoldiersStandWhereTheGameHasThemAtTheSameMillisecond) {
  for (const PreviewCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    LevelPreview preview(game.program->assets.pictures, c.text);
    EXPECT_EQ(preview.error(), "");

    // The author presses Enter in the editor: the game plays the level.
    TEditorForm& editor = game.program->Editor();
    LevelFileReader reader = LevelFileReader::FromBytes(c.text);
    std::string error;
    const std::string file = WriteLevel("preview", {});
    { std::ofstream(file, std::ios::binary) << c.text; }
    ASSERT_TRUE(editor.Open(file, &error)) << error;
    editor.Show();
    game.RunFrames(20);
    Event enter;
    enter.type = EventType::kKeyDown;
    enter.window = editor.Window();
    enter.key = kKeyReturn;
    game.backend.Post(enter, game.Now());
    // Up to the pass of the loop that placed the level.
    int64_t placed = 0;
    game.App().ProcessOnce();
    ASSERT_TRUE(game.Main().startup.Enabled());
    while (game.Main().startup.Enabled()) {
      placed = game.Now();
      game.backend.SetHorizon(placed + 1000 * kMs);
      game.App().ProcessOnce();
    }
    for (int64_t ms : kMoments) {
      SCOPED_TRACE("at " + std::to_string(ms) + " ms");
      game.RunUntil(placed + ms * kMs);
      const PreviewFrame real = SnapshotSlots(game.State());
      const PreviewFrame& shown = preview.At(ms);
      EXPECT_EQ(shown, real) << "preview:" << Describe(shown) << "\ngame:   " << Describe(real);
    }
  }
}

TEST(Preview, EarlierMomentsAreShownAgainAfterLaterOnes) {
  GameHarness game;
  const std::string text = Lines({"1", "Menr", "100", "400", "600", "Menl", "500", "400", "1500"});
  LevelPreview forwards(game.program->assets.pictures, text);
  LevelPreview backwards(game.program->assets.pictures, text);
  std::vector<PreviewFrame> seen;
  for (int64_t ms = 0; ms <= 5000; ms += 250) seen.push_back(forwards.At(ms));
  backwards.At(5000);
  for (int64_t ms = 5000, i = static_cast<int64_t>(seen.size()) - 1; ms >= 0; ms -= 250, --i)
    EXPECT_EQ(backwards.At(ms), seen[static_cast<size_t>(i)]) << ms;
  // Slot 1 shows at 1500 ms where it was placed; slot 0 has walked unseen before 600 ms.
  EXPECT_FALSE(forwards.At(1499)[1].shown);
  EXPECT_TRUE(forwards.At(1501)[1].shown);
  EXPECT_FALSE(forwards.At(599)[0].shown);
  EXPECT_TRUE(forwards.At(601)[0].shown);
  EXPECT_GT(forwards.At(599)[0].x, 100 + 5 * 30);
}

TEST(Preview, APictureTheGameLacksStopsThePlacingThere) {
  GameHarness game;
  LevelPreview preview(game.program->assets.pictures,
                       Lines({"2", "Menr", "100", "400", "500", "Nobody", "300", "400", "500",
                              "Menr", "500", "400", "500"}));
  EXPECT_EQ(preview.error(), "Image 'Nobody' not found.");
  const PreviewFrame& frame = preview.At(1000);
  EXPECT_TRUE(frame[0].present && frame[0].shown);
  EXPECT_FALSE(frame[2].present);
}

}  // namespace
}  // namespace game::testing

// The real game headless: the playfield, the frame loop and its pacing.
#include <filesystem>
#include <gtest/gtest.h>

#include "level/inventory.h"
#include "harness.h"

namespace game::testing {
namespace {

// The background as the playfield shows it: black where its pixel is the key.
Surface ExpectedBackground(const PictureList& pictures) {
  // Builds the expected playfield image pixel by pixel from the "background1" picture, so its size
  // follows that picture's width and height.
  const Image& bg = pictures.FindPicture("background1").Picture();
  Surface s(bg.width, bg.height);
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x) {
      const Pixel p = bg.At(x, y);
      // Any pixel equal to the key colour becomes 0, and every other pixel keeps its value.
      s.Set(x, y, p == Rgb(0, 46, 18) ? 0 : p);
    }
  return s;
}

TEST(FrameLoop, BeforeAnyLevelEveryFrameShowsTheBackgroundAlone) {
  GameHarness game;
  // Three presents are run first, so the frame compared below has actually been drawn.
  game.RunFrames(3);
  const Surface expected = ExpectedBackground(game.Main().ImageList);
  ASSERT_EQ(game.Frame().width(), 800);
  ASSERT_EQ(game.Frame().height(), 600);
  int keyed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // This compares all 800 by 600 pixels, and the first mismatch stops the test with its
      // coordinates.
      ASSERT_EQ(game.Frame().At(x, y), expected.At(x, y)) << x << "," << y;
      keyed += expected.At(x, y) == 0;
    }
  // A nonzero count shows that the comparison really covered key-coloured pixels, not only a
  // background without any.
  EXPECT_GT(keyed, 0) << "some ground pixels are the key colour and show black";
  // The rest of the window is the button-face grey.
  const Surface shot = game.backend.Screenshot(game.Main().Window());
  // Both points lie outside the 800 by 600 playfield but inside the window, so the screenshot must
  // cover the whole window.
  EXPECT_EQ(shot.At(900, 100), Rgb(240, 240, 240));
  EXPECT_EQ(shot.At(100, 700), Rgb(240, 240, 240));
}

TEST(FrameLoop, CursorIsACrossOverThePlayfieldAndAHandElsewhere) {
  GameHarness game;
  const auto& w = game.backend.WindowState(game.Main().Window());
  EXPECT_EQ(w.cursor, CursorShape::kHandPoint);
  ASSERT_TRUE(w.cross_area.has_value());
  EXPECT_EQ(w.cross_area->right, 800);
  EXPECT_EQ(w.cross_area->bottom, 600);
}

class Pacing : public ::testing::TestWithParam<int> {};

// The refresh rate sets the backend's display pacing, and the steps per simulated second must
// equal the smaller of that rate and 60.
TEST_P(Pacing, AtMostSixtyStepsASimulatedSecondWhateverTheDisplay) {
  const int hz = GetParam();
  GameHarness game(hz);
  // The first second is run and not counted, so start-up frames do not change the measured rate.
  game.RunFor(1000);
  const int before = game.Frames();
  game.RunFor(10'000);
  const double per_second = (game.Frames() - before) / 10.0;
  // Frames are counted over 10 seconds, so a tolerance of 0.2 per second allows 2 frames either
  // way; at 144 Hz the expected count is 600.
  EXPECT_NEAR(per_second, std::min(hz, 60), 0.2) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Displays, Pacing, ::testing::Values(30, 60, 75, 144));

TEST(FrameLoop, HidingAndShowingThePlayfieldKeepsTheLoopRunning) {
  GameHarness game;
  game.RunFor(100);
  ASSERT_TRUE(game.Main().DXDraw.Initialized());
  game.Main().SetVisible(false);
  const int frames = game.Frames();
  game.RunFor(500);
  // At the default 60 Hz, 500 ms gives about 30 frames, so more than 25 shows the loop kept
  // presenting.
  EXPECT_GT(game.Frames(), frames + 25) << "frames go on while the playfield is hidden";
  game.Main().SetVisible(true);
  game.RunFor(100);
  EXPECT_TRUE(game.Main().DXTimer.Enabled());
  EXPECT_TRUE(game.backend.ErrorReports().empty());
}

TEST(FrameLoop, AFailingDisplayGivesOneReportAndTheRestRunsOn) {
  TtfFontEngine fonts;
  UseFonts use(fonts);
  HeadlessBackend backend;
  // The display failure is set before the program is created, and creation must still succeed.
  backend.FailDisplay("Cannot initialise the display: no surface");
  std::string error;
  auto program = Program::Create(backend, GAME_SOURCE_ASSETS, &error);
  ASSERT_TRUE(program) << error;
  program->Start();
  backend.SetHorizon(3000 * kMs);
  while (backend.Now() < 3000 * kMs) program->app.ProcessOnce();
  ASSERT_EQ(backend.ErrorReports().size(), 1u);
  // The report shows the failure message with a full stop added.
  EXPECT_EQ(backend.ErrorReports()[0].text, "Cannot initialise the display: no surface.");
  // No frame was ever presented, and the frame timer stays off.
  EXPECT_EQ(backend.WindowState(program->MainForm->Window()).presents, 0);
  EXPECT_FALSE(program->MainForm->DXTimer.Enabled());
  // The start screen came up and the game's timers ran.
  EXPECT_EQ(backend.FrontWindow(), program->Form3->Window());
  EXPECT_FALSE(program->MainForm->Play.Timer2().Enabled());
  EXPECT_EQ(program->MainForm->Play.State().EnemySlots[0].WalkFlag, 1);
}

TEST(StartUp, AWindowThatCannotBeMadeEndsTheStartWithOneLineAndTheReport) {
  // nth picks which window creation fails: the first or the second.
  for (int nth : {1, 2}) {  // the playfield's window, the start screen's
    SCOPED_TRACE(nth);
    TtfFontEngine fonts;
    UseFonts use(fonts);
    HeadlessBackend backend;
    backend.FailWindowCreation(nth, "Cannot make a window: no display");
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Program> program = Program::CreateOrReport(backend, GAME_SOURCE_ASSETS);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(program);
    EXPECT_EQ(said, "Game: Cannot make a window: no display\n");
    ASSERT_EQ(backend.ErrorReports().size(), 1u);
    EXPECT_EQ(backend.ErrorReports()[0].title, "Game");
    EXPECT_EQ(backend.ErrorReports()[0].text, "Cannot make a window: no display");
  }
}

TEST(FrameLoop, MissingOrBrokenAssetsNameTheFile) {
  HeadlessBackend backend;
  std::string error;
  EXPECT_FALSE(Program::Create(backend, "/nonexistent-assets", &error));
  // In the system's own spelling of the path.
  const std::string file = (std::filesystem::path("/nonexistent-assets") / "pictures" / "Menl.bmp").string();
  EXPECT_NE(error.find(file), std::string::npos) << error;
}

}  // namespace
}  // namespace game::testing

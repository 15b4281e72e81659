// The screens and commands: the start screen, "Load Game" with its dialog,
// Alt+M, "New Game", "Option" and "Quit", played on the real game headless.
#include <filesystem>
#include <gtest/gtest.h>

#include "harness.h"

namespace game::testing {
namespace {

const std::string kLevel1 = std::string(GAME_SOURCE_ASSETS) + "/levels/level1.csh";

// Runs until the dialog has been asked for `n` times in all.
void RunUntilDialogs(GameHarness& game, size_t n, int limit_ms = 5000) {
  const int64_t end = game.Now() + limit_ms * kMs;
  while (game.backend.DialogRequests().size() < n && game.Now() < end) game.RunFrames(1);
}

int Walkers(GameHarness& game) { return static_cast<int>(game.Main().DXSpriteEngine.Count()) - 1; }

TEST(Screens, TheStartScreenComesUpOnceRightAfterStart) {
  GameHarness game;
  game.RunFor(50);
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
  EXPECT_TRUE(game.Main().Visible()) << "the playfield stays behind it";
  EXPECT_FALSE(game.Main().Startup1.Enabled());
  // Covered again by the playfield, the start screen does not come back by itself.
  game.backend.RaiseWindow(game.Main().Window());
  game.RunFor(3000);
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(Screens, TheStartScreenShowsItsButtonsAndTheCredits) {
  GameHarness game;
  game.RunFor(100);
  const Surface shot = game.backend.Screenshot(game.Start().Window());
  // Each button's picture stands at its bottom, centred: 4 pixels in from the left.
  const TSpeedButton* buttons[] = {&game.Start().SpeedButton1, &game.Start().SpeedButton2,
                                   &game.Start().SpeedButton3, &game.Start().SpeedButton4};
  for (int i = 0; i < 4; ++i) {
    const Image& glyph = game.program->assets.buttons[i];
    const TSpeedButton& b = *buttons[i];
    int differences = 0;
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x) differences += shot.At(b.Left() + 4 + x, b.Top() + y) != glyph.At(x, y);
    EXPECT_EQ(differences, 0) << "button " << i + 1;
  }
  EXPECT_EQ(game.Start().SpeedButton1.Left(), 216);
  EXPECT_EQ(game.Start().SpeedButton4.Top(), 360);
  // The credits: letters shading from yellow at the top to red at the bottom.
  const TGradText& credits = game.Start().GradText1;
  ASSERT_GT(credits.Height(), 40);
  auto count_letters = [&](int top, int bottom, auto&& colour_ok) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = credits.Left(); x < credits.Left() + credits.Width(); ++x) {
        const Pixel p = shot.At(x, y);
        if (p != 0) {
          EXPECT_TRUE(colour_ok(p)) << std::hex << p;
          ++n;
        }
      }
    return n;
  };
  const int top = credits.Top(), bottom = credits.Top() + credits.Height();
  EXPECT_GT(count_letters(top, top + 10, [](Pixel p) { return (p >> 16) == 255 && ((p >> 8) & 255) > 200; }), 0);
  EXPECT_GT(count_letters(bottom - 10, bottom, [](Pixel p) { return (p >> 16) == 255 && ((p >> 8) & 255) < 60; }), 0);
}

TEST(LoadGame, TwoClicksWithinASecondStartOneLoadASecondAfterTheFirst) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  const int64_t clicked = game.Now();
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(500);
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(400);
  EXPECT_TRUE(game.backend.DialogRequests().empty());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window()) << "the start screen waits unchanged";
  RunUntilDialogs(game, 1);
  const int64_t asked = game.Now() - clicked;
  EXPECT_GE(asked, 1000 * kMs);
  EXPECT_LT(asked, 1040 * kMs);
  game.RunFor(2000);
  EXPECT_EQ(game.backend.DialogRequests().size(), 1u);
  EXPECT_EQ(Walkers(game), 3);
  EXPECT_FALSE(game.Start().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(LoadGame, TheDialogStartsAmongTheSampleLevelsAndRemembersTheChoice) {
  GameHarness game;
  game.RunFor(50);
  const std::string chosen = WriteLevel("remember", {"0", "Menr", "40", "380", "500"});
  const std::string without_ext = chosen.substr(0, chosen.size() - 4);
  game.backend.ScriptDialog(without_ext);  // typed without its extension
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  const OpenDialogRequest& first = game.backend.DialogRequests()[0];
  EXPECT_EQ(first.filter_pattern, "*.csh");
  EXPECT_EQ(first.initial_dir, (std::filesystem::path(GAME_SOURCE_ASSETS) / "levels").string());
  EXPECT_EQ(game.Main().OpenDialog1.FileName, chosen);
  EXPECT_EQ(Walkers(game), 1);

  // A cancel loads the previous choice again.
  game.AltM(game.Main().Window());
  game.RunFor(50);
  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  EXPECT_EQ(game.backend.DialogRequests()[1].initial_dir,
            std::filesystem::path(chosen).parent_path().string());
  EXPECT_EQ(Walkers(game), 2);
}

TEST(LoadGame, ACancelBeforeAnyChoiceLoadsNothingAndShowsThePlayfield) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  EXPECT_EQ(Walkers(game), 0);
  EXPECT_TRUE(game.Main().OpenDialog1.FileName.empty());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
  EXPECT_TRUE(game.backend.ErrorReports().empty());
}

TEST(LoadGame, WhileTheDialogIsOpenFramesPauseTimersFireAndClicksAreIgnored) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1, 3000 * kMs);  // the player takes three seconds
  const int64_t clicked = game.Now();
  const int frames = game.Frames();
  game.ClickButton(game.Start().SpeedButton2);
  // While the dialog is open (from a second after the click): a timer comes
  // due, and the player clicks the playfield and presses Alt+M.
  int64_t probe_fired = 0;
  TTimer probe(game.App(), "probe", 2000, true);
  probe.SetOnTimer([&] {
    probe_fired = game.Now();
    probe.SetEnabled(false);
  });
  Event e;
  e.window = game.Main().Window();
  e.type = EventType::kMouseDown;
  e.x = 400;
  e.y = 300;
  game.backend.Post(e, clicked + 1500 * kMs);
  e.type = EventType::kKeyDown;
  e.key = 'M';
  e.shift = kAlt;
  game.backend.Post(e, clicked + 1600 * kMs);

  RunUntilDialogs(game, 1);
  EXPECT_GE(game.Now() - clicked, 4000 * kMs) << "the dialog was open three seconds";
  EXPECT_LE(game.Frames() - frames, 62) << "a second of frames before the dialog, none during it";
  EXPECT_GE(probe_fired - clicked, 2000 * kMs);
  EXPECT_LT(probe_fired - clicked, 2100 * kMs) << "timers fire while the dialog is open";
  EXPECT_EQ(game.State().ShotActive, 0) << "the click went nowhere";
  EXPECT_TRUE(game.Main().Visible()) << "Alt+M went nowhere";
  EXPECT_EQ(Walkers(game), 3);
}

TEST(LoadGame, WithoutADialogProgramTheReportSaysWhatToInstall) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(std::nullopt);
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(1100);
  ASSERT_EQ(game.backend.ErrorReports().size(), 1u);
  EXPECT_NE(game.backend.ErrorReports()[0].text.find("zenity"), std::string::npos);
  EXPECT_EQ(Walkers(game), 0);
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(LoadGame, AMissingPictureStopsTheLoadWithAReportAndThePlayfieldStillShows) {
  GameHarness game;
  game.RunFor(50);
  game.AltM(game.Start().Window());  // the playfield hidden, as after a game
  game.RunFor(50);
  ASSERT_FALSE(game.Main().Visible());
  game.backend.ScriptDialog(WriteLevel("missing", {"2", "Menr", "40", "380", "500", "Menr ", "300",
                                                   "380", "2500", "Menl", "560", "380", "4000"}));
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  ASSERT_EQ(game.backend.ErrorReports().size(), 1u);
  EXPECT_EQ(game.backend.ErrorReports()[0].title, "Game");
  EXPECT_EQ(game.backend.ErrorReports()[0].text, "Image 'Menr ' not found.");
  EXPECT_TRUE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
  // Slot 0 placed and armed; slot 1 holds a picture-less walker, not armed; slot 2 untouched.
  EXPECT_TRUE(game.Main().StartTimers[0]->Enabled());
  ASSERT_NE(game.Walker(1), nullptr);
  EXPECT_EQ(game.Walker(1)->Frames(), nullptr);
  EXPECT_EQ(game.Walker(1)->SpriteWidth, 0);
  EXPECT_FALSE(game.Main().StartTimers[1]->Enabled());
  EXPECT_EQ(game.Walker(2), nullptr);
}

TEST(AltM, DuringTheWaitHidesThePlayfieldAndTheLoadShowsItAgain) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  game.RunFor(300);
  game.AltM(game.Start().Window());
  game.RunFor(50);
  EXPECT_FALSE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window()) << "nothing visible changes";
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  EXPECT_TRUE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(AltM, ReturnsToTheStartScreenWhileTheGameGoesOnAndASecondLoadAddsWalkers) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(1000);
  ImageSprite* first = game.Walker(0);
  ASSERT_TRUE(first && first->Shown);

  game.AltM(game.Main().Window());
  game.RunFor(50);
  EXPECT_FALSE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
  const double x = first->PosX;
  game.RunFor(500);
  EXPECT_NE(first->PosX, x) << "the game goes on behind the start screen";

  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  EXPECT_EQ(Walkers(game), 6);
  EXPECT_NE(game.Walker(0), first);
  EXPECT_TRUE(first->Shown) << "the first level's walker is still on the playfield";
}

TEST(Quit, EndsTheGameWithExitCodeOne) {
  GameHarness game;
  game.RunFor(50);
  game.ClickButton(game.Start().SpeedButton4);
  game.RunFor(100);
  EXPECT_TRUE(game.App().Terminated());
  EXPECT_EQ(game.App().ExitCode(), 1);
}

TEST(Quit, ClosingEitherWindowEndsTheGameWithExitCodeZero) {
  for (bool start_screen : {false, true}) {
    GameHarness game;
    game.RunFor(50);
    Event close;
    close.type = EventType::kWindowClose;
    close.window = start_screen ? game.Start().Window() : game.Main().Window();
    game.backend.Post(close, game.Now());
    game.RunFor(50);
    EXPECT_TRUE(game.App().Terminated());
    EXPECT_EQ(game.App().ExitCode(), 0);
  }
}

TEST(NewGame, ClearsThePlayfieldAndStartsTheFirstLevelAfterASecond) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(WriteLevel("busy", {"1", "Menr", "100", "300", "100", "Menl", "400", "300", "100"}));
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(500);
  game.ClickPlayfield(50, 50);
  game.RunFrames(1);
  ASSERT_EQ(game.State().ShotActive, 1);
  game.AltM(game.Main().Window());
  game.RunFor(50);

  const int64_t clicked = game.Now();
  game.ClickButton(game.Start().SpeedButton1);
  game.RunFrames(2);
  EXPECT_EQ(Walkers(game), 0) << "every walker and the marker are gone";
  EXPECT_EQ(game.State().ShotActive, 0);
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0);
  for (auto& t : game.Main().StartTimers) EXPECT_FALSE(t->Enabled());
  game.RunUntil(clicked + 990 * kMs);
  EXPECT_EQ(Walkers(game), 0);
  game.RunUntil(clicked + 1040 * kMs);
  EXPECT_EQ(Walkers(game), 3) << "the first bundled level, without the dialog";
  EXPECT_EQ(game.backend.DialogRequests().size(), 1u);
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(Options, SoundCanBeSwitchedOffAndThePlayfieldEnlarged) {
  GameHarness game(60);
  game.RunFor(50);
  game.ClickButton(game.Start().SpeedButton3);
  game.RunFor(50);
  OptionsPanel& panel = game.Start().Options;
  ASSERT_TRUE(panel.Visible());
  const Rect sound = panel.RowRect(OptionsPanel::Row::kSound);
  game.Click(game.Start().Window(), sound.left + 10, sound.top + 10);
  game.RunFor(50);
  EXPECT_FALSE(panel.SoundOn);
  EXPECT_TRUE(game.Main().DXWaveList.Muted);
  game.ClickPlayfield(400, 300);
  game.RunFrames(1);
  EXPECT_TRUE(game.backend.SoundStarts().empty());

  // The headless desktop is 1024 by 768: no room to enlarge.
  EXPECT_EQ(panel.MaxScale, 1);
  const Rect back = panel.RowRect(OptionsPanel::Row::kBack);
  game.Click(game.Start().Window(), back.left + 10, back.top + 10);
  game.RunFor(50);
  EXPECT_FALSE(panel.Visible());
}

TEST(Options, AnEnlargedPlayfieldMapsTheMouseBackToPlayfieldPixels) {
  GameHarness game;
  game.RunFor(50);
  game.Main().DXDraw.SetScale(2);
  game.RunFrames(1);
  game.ClickPlayfield(801, 601);
  game.RunFrames(1);
  ASSERT_NE(game.State().ShotMarker.get(), nullptr);
  EXPECT_EQ(game.State().ShotMarker->PosX, 400 - 8);
  EXPECT_EQ(game.State().ShotMarker->PosY, 300 - 8);
  const auto& w = game.backend.WindowState(game.Main().Window());
  EXPECT_EQ(w.frame_dest.Width(), 1600);
}

}  // namespace
}  // namespace game::testing

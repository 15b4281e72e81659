// The screens and commands: the start screen, "Load Game" with its dialog,
// Alt+M, "New Game", "Option" and "Quit", played on the real game headless.
#include <filesystem>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "harness.h"

namespace game::testing {
namespace {

// Path of the bundled first level under the source tree's assets; the dialog test below expects
// that folder's levels directory as the dialog's first starting folder.
const std::string kLevel1 = std::string(GAME_SOURCE_ASSETS) + "/levels/level1.csh";

// Runs until the dialog has been asked for `n` times in all.
void RunUntilDialogs(GameHarness& game, size_t n, int limit_ms = 5000) {
  // limit_ms is in milliseconds and is scaled by kMs into the clock's units. On timeout the loop
  // just stops, so callers find out through their own checks on the request count.
  const int64_t end = game.Now() + limit_ms * kMs;
  while (game.backend.DialogRequests().size() < n && game.Now() < end) game.RunFrames(1);
}

// Subtracts one for the background sprite, which the engine holds alongside the soldiers (the
// failed-load test's final loop skips it by address). Every other sprite counts, so an active shot
// marker counts too, as the New Game test's message relies on.
int Walkers(GameHarness& game) { return static_cast<int>(game.Main().Play.Engine().Count()) - 1; }

TEST(Screens, TheStartScreenComesUpOnceRightAfterStart) {
  GameHarness game;
  // Fifty milliseconds is enough for the start screen to be raised over the playfield, which is
  // already shown behind it.
  game.RunFor(50);
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
  EXPECT_TRUE(game.Main().Visible()) << "the playfield stays behind it";
  // Startup1 is off once the start screen is up; the checks below then show the start screen is
  // not raised again.
  EXPECT_FALSE(game.Main().Startup1.Enabled());
  // Covered again by the playfield, the start screen does not come back by itself.
  game.backend.RaiseWindow(game.Main().Window());
  // Three seconds give any repeated raise time to show itself; the playfield must still be in
  // front at the end.
  game.RunFor(3000);
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(Screens, TheStartScreenShowsItsButtonsAndTheCredits) {
  GameHarness game;
  game.RunFor(100);
  // One capture of the start screen serves both the button-picture checks and the credits checks.
  const Surface shot = game.backend.Screenshot(game.Start().Window());
  // Each button's picture stands at its bottom, centred: 4 pixels in from the left.
  const TSpeedButton* buttons[] = {&game.Start().SpeedButton1, &game.Start().SpeedButton2,
                                   &game.Start().SpeedButton3, &game.Start().SpeedButton4};
  // Pixel-exact comparison: each pixel of button i's asset picture that differs from the capture
  // at the button's left plus 4 plus x, and its top plus y, counts as one difference. The expected
  // count is zero.
  for (int i = 0; i < 4; ++i) {
    const Image& glyph = game.program->assets.buttons[i];
    const TSpeedButton& b = *buttons[i];
    int differences = 0;
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x) differences += shot.At(b.Left() + 4 + x, b.Top() + y) != glyph.At(x, y);
    EXPECT_EQ(differences, 0) << "button " << i + 1;
  }
  // The first button's left edge and the fourth button's top are pinned in start-screen
  // coordinates.
  EXPECT_EQ(game.Start().SpeedButton1.Left(), 216);
  EXPECT_EQ(game.Start().SpeedButton4.Top(), 360);
  // The credits: letters shading from yellow at the top to red at the bottom.
  const TGradText& credits = game.Start().GradText1;
  // Taller than 40 pixels, so the two 10-pixel bands checked below, at the top and the bottom,
  // cannot overlap.
  ASSERT_GT(credits.Height(), 40);
  // Counts the non-zero pixels (zero is taken as background) in rows top to bottom-1 across the
  // credits' width. Each one must also pass colour_ok, so a single off-colour pixel fails even
  // when the count is positive.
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
  // Pixels are read with red from bit 16 up, so p >> 16 == 255 also requires that nothing above
  // red is set. The top band needs green above 200 (yellow, e.g. 0xFFE000); the bottom band needs
  // green under 60 (red, e.g. 0xFF2000).
  EXPECT_GT(count_letters(top, top + 10, [](Pixel p) { return (p >> 16) == 255 && ((p >> 8) & 255) > 200; }), 0);
  EXPECT_GT(count_letters(bottom - 10, bottom, [](Pixel p) { return (p >> 16) == 255 && ((p >> 8) & 255) < 60; }), 0);
}

TEST(Screens, APressAnywhereOnTheCreditsDoesNothing) {
  GameHarness game;
  game.RunFor(100);
  const TGradText& credits = game.Start().GradText1;
  const TSpeedButton& quit = game.Start().SpeedButton4;
  // The credits' top row lies over the bottom row of "Quit".
  ASSERT_LT(credits.Top(), quit.Top() + quit.Height());
  std::vector<std::pair<int, int>> spots;
  // A grid of press spots every 7 pixels across and 5 pixels down, covering the whole credits box.
  for (int y = credits.Top(); y < credits.Top() + credits.Height(); y += 5)
    for (int x = credits.Left(); x < credits.Left() + credits.Width(); x += 7) spots.emplace_back(x, y);
  spots.emplace_back(credits.Left() + credits.Width() / 2, credits.Top());
  for (const auto& [x, y] : spots) {
    game.Click(game.Start().Window(), x, y);
    game.RunFor(20);
    // A Quit press terminates the app (see the Quit test), so checking after every press names the
    // exact spot that ended the game.
    ASSERT_FALSE(game.App().Terminated()) << "a press at " << x << ", " << y << " ended the game";
  }
  // 1.5 seconds outlast the 1-second wait that New Game and Load Game start with. If any button
  // had caught a press, it would have acted by now, and one of the checks below would fail.
  game.RunFor(1500);
  EXPECT_FALSE(game.Main().startup.Enabled());
  EXPECT_TRUE(game.backend.DialogRequests().empty());
  EXPECT_FALSE(game.Start().Options.Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
  EXPECT_EQ(Walkers(game), 0);
}

// "New Game" and "Load Game" pressed within a second: one wait, from the first
// press, and the later choice decides what loads.
TEST(StartButtons, TheLaterOfTwoChoicesWithinASecondWins) {
  // Each case presses one button, then the other 600 ms later. With Load Game last, the scripted
  // dialog is asked once and loads the one-soldier level (1 walker). With New Game last, no dialog
  // is asked and the first bundled level loads (3 walkers).
  struct Case {
    const char* name;
    bool new_game_first;
    bool dialog;  // the dialog comes; otherwise the first level without it
  };
  for (const Case& c : {Case{"Load Game after New Game", true, true},
                        Case{"New Game after Load Game", false, false}}) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    game.RunFor(50);
    const std::string chosen = WriteLevel("later-choice", {"0", "Menr", "40", "380", "500"});
    game.backend.ScriptDialog(chosen);
    const TSpeedButton& first = c.new_game_first ? game.Start().SpeedButton1 : game.Start().SpeedButton2;
    const TSpeedButton& second = c.new_game_first ? game.Start().SpeedButton2 : game.Start().SpeedButton1;
    const int64_t pressed = game.Now();
    game.ClickButton(first);
    game.RunFor(600);
    game.ClickButton(second);
    // At 990 ms after the first press nothing has loaded and no dialog has been asked; by 1040 ms
    // all of it has happened. A wait counted from the second press would instead end near 1600 ms.
    game.RunUntil(pressed + 990 * kMs);
    EXPECT_EQ(Walkers(game), 0);
    EXPECT_TRUE(game.backend.DialogRequests().empty());
    game.RunUntil(pressed + 1040 * kMs);
    EXPECT_EQ(game.backend.DialogRequests().size(), c.dialog ? 1u : 0u);
    EXPECT_EQ(Walkers(game), c.dialog ? 1 : 3);
    EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
    // Two more seconds would reveal a second load from the other press, as an extra dialog request
    // or extra walkers.
    game.RunFor(2000);
    EXPECT_EQ(game.backend.DialogRequests().size(), c.dialog ? 1u : 0u) << "one load only";
    EXPECT_EQ(Walkers(game), c.dialog ? 1 : 3);
  }
}

TEST(LoadGame, TwoClicksWithinASecondStartOneLoadASecondAfterTheFirst) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  const int64_t clicked = game.Now();
  game.ClickButton(game.Start().SpeedButton2);
  // The second click lands 500 ms after the first, inside the first click's wait.
  game.RunFor(500);
  game.ClickButton(game.Start().SpeedButton2);
  // 900 ms after the first click is still inside the wait, so the dialog must not have been asked
  // yet.
  game.RunFor(400);
  EXPECT_TRUE(game.backend.DialogRequests().empty());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window()) << "the start screen waits unchanged";
  RunUntilDialogs(game, 1);
  // Measured from the first click, the dialog comes at least 1000 ms and under 1040 ms later, so
  // the second click neither restarted the wait nor added one.
  const int64_t asked = game.Now() - clicked;
  EXPECT_GE(asked, 1000 * kMs);
  EXPECT_LT(asked, 1040 * kMs);
  game.RunFor(2000);
  EXPECT_EQ(game.backend.DialogRequests().size(), 1u);
  // Level 1 places three soldiers, and the single dialog request means exactly one load.
  EXPECT_EQ(Walkers(game), 3);
  EXPECT_FALSE(game.Start().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(LoadGame, TheDialogStartsAmongTheSampleLevelsAndRemembersTheChoice) {
  GameHarness game;
  game.RunFor(50);
  const std::string chosen = WriteLevel("remember", {"0", "Menr", "40", "380", "500"});
  // Drops the four characters of ".csh", so the scripted answer is the path as a player might type
  // it.
  const std::string without_ext = chosen.substr(0, chosen.size() - 4);
  game.backend.ScriptDialog(without_ext);  // typed without its extension
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  const OpenDialogRequest& first = game.backend.DialogRequests()[0];
  EXPECT_EQ(first.filter_pattern, "*.csh");
  EXPECT_EQ(first.initial_dir, (std::filesystem::path(GAME_SOURCE_ASSETS) / "levels").string());
  // The stored file name has the extension again, and the one-soldier level loaded.
  EXPECT_EQ(game.Main().OpenDialog1.FileName, chosen);
  EXPECT_EQ(Walkers(game), 1);

  // A cancel keeps the last real choice for the next dialog's folder.
  game.AltM(game.Main().Window());
  game.RunFor(50);
  // An empty scripted answer is a cancel.
  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  // After a cancel, the file name still holds the last real choice.
  EXPECT_EQ(game.Main().OpenDialog1.FileName, chosen);
  game.AltM(game.Main().Window());
  game.RunFor(50);
  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 3);
  // The third dialog starts in the chosen file's folder, not the sample levels folder, even though
  // two cancels came in between.
  EXPECT_EQ(game.backend.DialogRequests()[2].initial_dir,
            std::filesystem::path(chosen).parent_path().string());
}

// A cancel is the player saying "not now": the previous level is not loaded
// again, and the playfield comes back as it was.
TEST(LoadGame, ACancelLoadsNothingAndShowsThePlayfieldAsItWas) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(1000);
  game.AltM(game.Main().Window());
  game.RunFor(50);
  // For each slot, records the walker pointer and the start timer's due time (-1 when the timer is
  // off) just before the cancel, for comparison afterwards.
  ImageSprite* before[kSlotCount];
  int64_t due[kSlotCount];
  for (int slot = 0; slot < kSlotCount; ++slot) {
    before[slot] = game.Walker(slot);
    due[slot] = game.Main().Play.StartTimer(slot).Enabled() ? game.Main().Play.StartTimer(slot).Due() : -1;
  }
  // A pending timer is needed so the checks below can tell whether a cancel re-arms or clears
  // timers, not only whether it touches walkers.
  ASSERT_NE(due[2], -1) << "level 1's third soldier is still waiting";

  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  // The same pointer in every slot means no walker was replaced; unchanged due times mean no start
  // timer was restarted.
  EXPECT_EQ(Walkers(game), 3) << "no soldier placed a second time";
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(game.Walker(slot), before[slot]) << slot;
    const TTimer& start = game.Main().Play.StartTimer(slot);
    EXPECT_EQ(start.Enabled() ? start.Due() : -1, due[slot]) << slot;
  }
  EXPECT_EQ(game.Main().OpenDialog1.FileName, kLevel1);
  EXPECT_TRUE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
  // Four more seconds let the waiting third soldier start. The count stays at three because that
  // soldier was already among the three.
  game.RunFor(4000);
  EXPECT_EQ(Walkers(game), 3);
}

TEST(LoadGame, ACancelBeforeAnyChoiceLoadsNothingAndShowsThePlayfield) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog("");
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  // Nothing was chosen before, so there is nothing to keep: no walkers, an empty file name and no
  // error report. The playfield is still brought to the front.
  EXPECT_EQ(Walkers(game), 0);
  EXPECT_TRUE(game.Main().OpenDialog1.FileName.empty());
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
  EXPECT_TRUE(game.backend.ErrorReports().empty());
}

TEST(LoadGame, WhileTheDialogIsOpenFramesPauseTimersFireAndClicksAreIgnored) {
  GameHarness game;
  game.RunFor(50);
  // The scripted dialog stays open for 3000 ms of game time before it answers.
  game.backend.ScriptDialog(kLevel1, 3000 * kMs);  // the player takes three seconds
  const int64_t clicked = game.Now();
  // The frame count at the click, used to measure how many frames ran until the dialog closed.
  const int frames = game.Frames();
  game.ClickButton(game.Start().SpeedButton2);
  // While the dialog is open (from a second after the click): a timer comes
  // due, and the player clicks the playfield and presses Alt+M.
  int64_t probe_fired = 0;
  // A 2000 ms timer, enabled at once. Its handler disables it, so probe_fired records only the
  // first firing.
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
  // Both posts fall while the dialog is open, which lasts from about 1000 to about 4000 ms after
  // the click: a playfield press at 1500 ms and Alt+M at 1600 ms.
  game.backend.Post(e, clicked + 1500 * kMs);
  e.type = EventType::kKeyDown;
  e.key = 'M';
  e.shift = kAlt;
  game.backend.Post(e, clicked + 1600 * kMs);

  RunUntilDialogs(game, 1);
  EXPECT_GE(game.Now() - clicked, 4000 * kMs) << "the dialog was open three seconds";
  // The dialog opens after the 1-second wait. The allowance of 62 covers that second's frames with
  // a little slack and leaves none for the three seconds the dialog stays open.
  EXPECT_LE(game.Frames() - frames, 62) << "a second of frames before the dialog, none during it";
  EXPECT_GE(probe_fired - clicked, 2000 * kMs);
  // The probe fires near 2000 ms, in the middle of the dialog, so timers run while frames are
  // held.
  EXPECT_LT(probe_fired - clicked, 2100 * kMs) << "timers fire while the dialog is open";
  // A shot would make ShotActive non-zero, and Alt+M would hide the playfield; these checks show
  // that neither posted event took effect.
  EXPECT_EQ(game.State().ShotActive, 0) << "the click went nowhere";
  EXPECT_TRUE(game.Main().Visible()) << "Alt+M went nowhere";
  // After the dialog answers with level 1, the load goes ahead: three walkers.
  EXPECT_EQ(Walkers(game), 3);
}

TEST(LoadGame, WithoutADialogProgramTheReportSaysWhatToInstall) {
  GameHarness game;
  game.RunFor(50);
  // nullopt is the case the test's name describes: no dialog program to run.
  game.backend.ScriptDialog(std::nullopt);
  game.ClickButton(game.Start().SpeedButton2);
  // 1100 ms cover the 1-second wait before the dialog would have been asked.
  game.RunFor(1100);
  ASSERT_EQ(game.backend.ErrorReports().size(), 1u);
  // The report must name zenity as the program to install.
  EXPECT_NE(game.backend.ErrorReports()[0].text.find("zenity"), std::string::npos);
  EXPECT_EQ(Walkers(game), 0);
  // Nothing loaded, yet the playfield is brought to the front, as after a cancel.
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(LoadGame, AMissingPictureStopsTheLoadWithAReportAndThePlayfieldStillShows) {
  GameHarness game;
  game.RunFor(50);
  // Hiding the playfield first lets the checks below show that the failed load itself made the
  // playfield visible.
  game.AltM(game.Start().Window());  // the playfield hidden, as after a game
  game.RunFor(50);
  ASSERT_FALSE(game.Main().Visible());
  // The second entry's name, 'Menr ', carries a trailing space. The expected report quotes it with
  // the space, so the name is matched exactly as written and not found.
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
  // Slot 0 placed and armed; slots 1 and 2 untouched: no walker without a picture.
  EXPECT_TRUE(game.Main().Play.StartTimer(0).Enabled());
  EXPECT_EQ(Walkers(game), 1);
  EXPECT_EQ(game.Walker(1), nullptr);
  EXPECT_FALSE(game.Main().Play.StartTimer(1).Enabled());
  EXPECT_EQ(game.Walker(2), nullptr);
}

TEST(Reports, WhileAReportIsOpenTimersFireAndFramesWait) {
  GameHarness game;
  game.RunFor(50);
  // Each error report stays open for 3000 ms of game time.
  game.backend.SetReportDelay(3000 * kMs);  // the player reads it for three seconds
  // Slot 0 is placed and armed (500 ms); slot 1's picture is missing: the report.
  game.backend.ScriptDialog(WriteLevel("report-open", {"1", "Menr", "40", "380", "500", "Nope", "300", "380", "100"}));
  const int64_t clicked = game.Now();
  game.ClickButton(game.Start().SpeedButton2);
  // Looks at the game 600 ms after the load, while the report is open.
  struct Seen {
    int64_t at = 0;
    bool modal = false;
    int walk_flag = -1;
    int frames = 0;
    size_t reports = 0;
  } seen;
  int frames_at_load = -1;
  // Fires about when the load happens, 1000 ms after the click, and stores the frame count then;
  // the report opens with the load.
  TTimer at_load(game.App(), "at_load", 1000, true);
  at_load.SetOnTimer([&] {
    frames_at_load = game.Frames();
    at_load.SetEnabled(false);
  });
  // At 1600 ms the report is open. The probe records whether the app is modal, slot 0's walk flag,
  // the frame count and the number of reports.
  TTimer probe(game.App(), "probe", 1600, true);
  probe.SetOnTimer([&] {
    seen = {game.Now(), game.App().InModal(), game.State().EnemySlots[0].WalkFlag, game.Frames(),
            game.backend.ErrorReports().size()};
    probe.SetEnabled(false);
  });
  RunUntilDialogs(game, 1);
  ASSERT_EQ(game.backend.ErrorReports().size(), 1u);
  EXPECT_EQ(game.backend.ErrorReports()[0].text, "Image 'Nope' not found.");
  EXPECT_GE(game.Now() - clicked, 4000 * kMs) << "the report was open three seconds";
  EXPECT_GE(seen.at - clicked, 1600 * kMs);
  EXPECT_LT(seen.at - clicked, 1650 * kMs) << "the timer fired while the report was open";
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.reports, 1u);
  // Slot 0 was armed at about 1000 ms with a 500 ms delay. By 1600 ms its timer has fired and the
  // soldier walks, even though the report is still open.
  EXPECT_EQ(seen.walk_flag, 1) << "slot 0 started walking after its own 500 ms";
  // Equal frame counts at about 1000 and 1600 ms show that no frame ran in between.
  EXPECT_EQ(seen.frames, frames_at_load) << "no frames while the report is open";
  game.RunFor(100);
  EXPECT_GT(game.Frames(), seen.frames) << "frames go on once it is closed";
}

// A load that stops at a missing picture while soldiers walk: the soldiers
// placed before the missing one stay, and nothing half-made joins them (once
// the slot's older soldier gave such a walker its pictures, it walked along
// the top of the sky).
TEST(LoadGame, AFailedLoadAmongWalkingSoldiersLeavesNoHalfMadeOne) {
  GameHarness game;
  game.RunFor(50);
  // The first level puts slots 0 and 1 at Y 380, both starting after 100 ms.
  game.backend.ScriptDialog(
      WriteLevel("walking", {"1", "Menr", "100", "380", "100", "Menl", "300", "380", "100"}));
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  // A second later, slot 1's soldier is shown and walking.
  game.RunFor(1000);
  ImageSprite* old1 = game.Walker(1);
  ASSERT_TRUE(old1 && old1->Shown && game.State().EnemySlots[1].WalkFlag == 1);

  game.AltM(game.Main().Window());
  game.RunFor(50);
  // The second level puts slot 0 at Y 450, gives slot 1 a missing picture, and never reaches slot
  // 2.
  game.backend.ScriptDialog(WriteLevel(
      "stops", {"2", "Menr", "200", "450", "100", "Nobody", "400", "450", "100", "Menl", "500", "450", "100"}));
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  ASSERT_EQ(game.backend.ErrorReports().size(), 1u);
  EXPECT_EQ(game.backend.ErrorReports()[0].text, "Image 'Nobody' not found.");
  // The first level's two walkers stay in the engine beside the new slot 0 walker, which Walker(0)
  // now returns.
  EXPECT_EQ(Walkers(game), 3) << "the first level's two and the new slot 0";
  EXPECT_EQ(game.Walker(1), old1) << "slot 1 as it was";
  EXPECT_EQ(game.Walker(2), nullptr);

  // After three seconds of play, every image sprite except the background still has frames and
  // stands at one of the two levels' Y values; a sprite anywhere else fails.
  game.RunFor(3000);
  EXPECT_EQ(Walkers(game), 3);
  for (size_t i = 0; i < game.Main().Play.Engine().Count(); ++i) {
    Sprite& sprite = game.Main().Play.Engine().At(i);
    auto* walker = dynamic_cast<ImageSprite*>(&sprite);
    if (!walker || &sprite == game.Main().Play.Background()) continue;
    EXPECT_NE(walker->Frames(), nullptr);
    EXPECT_TRUE(walker->PosY == 380 || walker->PosY == 450) << "a soldier at Y " << walker->PosY;
  }
}

TEST(AltM, DuringTheWaitHidesThePlayfieldAndTheLoadShowsItAgain) {
  GameHarness game;
  game.RunFor(50);
  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  // 300 ms into the 1-second wait.
  game.RunFor(300);
  // Alt+M sent to the start screen hides the playfield behind it, so the front window stays the
  // start screen.
  game.AltM(game.Start().Window());
  game.RunFor(50);
  EXPECT_FALSE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window()) << "nothing visible changes";
  RunUntilDialogs(game, 1);
  game.RunFor(100);
  // The load shows the playfield again and raises it.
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
  // Slot 0's walker from the first load, shown after one second.
  ImageSprite* first = game.Walker(0);
  ASSERT_TRUE(first && first->Shown);

  game.AltM(game.Main().Window());
  game.RunFor(50);
  EXPECT_FALSE(game.Main().Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
  // Its X keeps changing over the next 500 ms while the start screen is in front.
  const double x = first->PosX;
  game.RunFor(500);
  EXPECT_NE(first->PosX, x) << "the game goes on behind the start screen";

  game.backend.ScriptDialog(kLevel1);
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 2);
  game.RunFor(100);
  // Loading the same level again adds three walkers instead of replacing the first three: six in
  // all. Slot 0 now points at a new walker, and the old one is still shown.
  EXPECT_EQ(Walkers(game), 6);
  EXPECT_NE(game.Walker(0), first);
  EXPECT_TRUE(first->Shown) << "the first level's walker is still on the playfield";
}

TEST(Quit, EndsTheGameWithExitCodeOne) {
  GameHarness game;
  game.RunFor(50);
  game.ClickButton(game.Start().SpeedButton4);
  game.RunFor(100);
  // The Quit button ends the game with exit code 1, unlike closing a window.
  EXPECT_TRUE(game.App().Terminated());
  EXPECT_EQ(game.App().ExitCode(), 1);
}

TEST(Quit, ClosingEitherWindowEndsTheGameWithExitCodeZero) {
  for (bool start_screen : {false, true}) {
    GameHarness game;
    game.RunFor(50);
    Event close;
    close.type = EventType::kWindowClose;
    // The first pass closes the playfield, the second closes the start screen; both end the game
    // with code 0.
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
  // Both soldiers in this level start after 100 ms, so both are walking by the time New Game is
  // pressed.
  game.backend.ScriptDialog(WriteLevel("busy", {"1", "Menr", "100", "300", "100", "Menl", "400", "300", "100"}));
  game.ClickButton(game.Start().SpeedButton2);
  RunUntilDialogs(game, 1);
  game.RunFor(500);
  // A playfield click 500 ms after the load sets an active shot, which New Game must clear as
  // well.
  game.ClickPlayfield(50, 50);
  game.RunFrames(1);
  ASSERT_EQ(game.State().ShotActive, 1);
  game.AltM(game.Main().Window());
  game.RunFor(50);

  const int64_t clicked = game.Now();
  game.ClickButton(game.Start().SpeedButton1);
  // Two frames after the press, before any new level: every walker and the marker are gone, slot 1
  // has stopped walking, and all start timers are off.
  game.RunFrames(2);
  EXPECT_EQ(Walkers(game), 0) << "every walker and the marker are gone";
  EXPECT_EQ(game.State().ShotActive, 0);
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0);
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_FALSE(game.Main().Play.StartTimer(slot).Enabled());
  // The first bundled level loads 990 to 1040 ms after the press, the same timing as Load Game.
  game.RunUntil(clicked + 990 * kMs);
  EXPECT_EQ(Walkers(game), 0);
  game.RunUntil(clicked + 1040 * kMs);
  EXPECT_EQ(Walkers(game), 3) << "the first bundled level, without the dialog";
  // The single dialog request is the earlier Load Game's; New Game asks for none.
  EXPECT_EQ(game.backend.DialogRequests().size(), 1u);
  EXPECT_EQ(game.backend.FrontWindow(), game.Main().Window());
}

TEST(Options, SoundCanBeSwitchedOffAndThePlayfieldSizeChosen) {
  GameHarness game(60);
  game.RunFor(50);
  game.ClickButton(game.Start().SpeedButton3);
  game.RunFor(50);
  OptionsPanel& panel = game.Start().Options;
  ASSERT_TRUE(panel.Visible());
  // Rows are clicked 10 pixels inside their top-left corner, in the start screen's window.
  const Rect sound = panel.RowRect(OptionsPanel::Row::kSound);
  game.Click(game.Start().Window(), sound.left + 10, sound.top + 10);
  game.RunFor(50);
  EXPECT_FALSE(panel.SoundOn);
  // Sound off mutes the playfield's wave list, so the playfield click below starts no sound.
  EXPECT_TRUE(game.Main().DXWaveList.Muted);
  game.ClickPlayfield(400, 300);
  game.RunFrames(1);
  EXPECT_TRUE(game.backend.SoundStarts().empty());

  // Each click on the size row goes on to the next choice; the headless
  // desktop is 1024 by 768, where the largest whole factor is 1.
  struct Step {
    PlayfieldSize size;
    Rect shown;
    Pixel margin;
  };
  // At 1024 by 768: whole multiples shows 1:1 (factor 1), centred at (1024-800)/2 = 112 and
  // (768-600)/2 = 84. Fit fills the screen, since 1024/800 and 768/600 are both 1.28. 1:1 sits in
  // the top-left corner. The last field is the expected bottom-right pixel of the window content:
  // black for the first two, light grey outside the 1:1 playfield.
  const Step steps[] = {
      {PlayfieldSize::kWholeMultiples, {112, 84, 912, 684}, Rgb(0, 0, 0)},
      {PlayfieldSize::kFitToScreen, {0, 0, 1024, 768}, Rgb(0, 0, 0)},
      {PlayfieldSize::kOneToOne, {0, 0, 800, 600}, Rgb(240, 240, 240)},
  };
  // Each pass clicks the size row once. The drawing bounds, the presented frame's destination and
  // the cross-hair area must all equal the expected rectangle.
  for (const Step& step : steps) {
    const Rect size = panel.RowRect(OptionsPanel::Row::kSize);
    game.Click(game.Start().Window(), size.left + 10, size.top + 10);
    game.RunFrames(2);
    EXPECT_EQ(panel.Size, step.size);
    const auto& w = game.backend.WindowState(game.Main().Window());
    const Rect bounds = game.Main().DXDraw.BoundsRect();
    EXPECT_EQ(std::tie(bounds.left, bounds.top, bounds.right, bounds.bottom),
              std::tie(step.shown.left, step.shown.top, step.shown.right, step.shown.bottom));
    EXPECT_EQ(
        std::tie(w.frame_dest.left, w.frame_dest.top, w.frame_dest.right, w.frame_dest.bottom),
        std::tie(step.shown.left, step.shown.top, step.shown.right, step.shown.bottom));
    ASSERT_TRUE(w.cross_area.has_value());
    EXPECT_EQ(
        std::tie(w.cross_area->left, w.cross_area->top, w.cross_area->right, w.cross_area->bottom),
        std::tie(step.shown.left, step.shown.top, step.shown.right, step.shown.bottom))
        << "the cross-hair covers exactly the shown playfield";
    EXPECT_EQ(w.content.At(w.content.width() - 1, w.content.height() - 1), step.margin);
  }

  // Back hides the panel.
  const Rect back = panel.RowRect(OptionsPanel::Row::kBack);
  game.Click(game.Start().Window(), back.left + 10, back.top + 10);
  game.RunFor(50);
  EXPECT_FALSE(panel.Visible());
}

// Opens the options panel on the start screen.
OptionsPanel& OpenOptions(GameHarness& game) {
  // Presses the third start button and waits 50 ms for the options panel to show.
  game.ClickButton(game.Start().SpeedButton3);
  game.RunFor(50);
  return game.Start().Options;
}

// Clicks 10 pixels inside the row's top-left corner, then waits 50 ms for the panel to update
// before the caller looks at it.
void ClickRow(GameHarness& game, OptionsPanel::Row row) {
  const Rect r = game.Start().Options.RowRect(row);
  game.Click(game.Start().Window(), r.left + 10, r.top + 10);
  game.RunFor(50);
}

// The panel as painted: every row's text in a box as high as the text needs,
// rows one below the other, all inside the panel's frame, and nothing of the
// lettering outside those boxes; at every screen size and in every state.
TEST(Options, EveryRowReadsWholeInsideThePanel) {
  // Desktops from 1024 by 768 to 3840 by 2160; the panel must fit inside each one.
  const struct {
    int w, h;
  } screens[] = {{1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1080}, {2560, 1600}, {3840, 2160}};
  for (const auto& screen : screens) {
    GameHarness game(60, GAME_SOURCE_ASSETS, screen.w, screen.h);
    game.RunFor(50);
    OptionsPanel& panel = OpenOptions(game);
    ASSERT_TRUE(panel.Visible());
    // Every state the two setting rows can take: both sound settings with
    // each playfield size.
    for (size_t state = 0; state < 2 * kPlayfieldSizes.size(); ++state) {
      SCOPED_TRACE(::testing::Message() << screen.w << " x " << screen.h << ", sound "
                                        << panel.SoundOn << ", " << ChoiceOf(panel.Size).label);
      const Surface shot = game.backend.Screenshot(game.Start().Window());
      const Rect outer = panel.BoundsRect();
      // The frame takes 2 pixels on each side; all lettering must lie inside it.
      const Rect inner{outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2};
      EXPECT_TRUE(outer.left >= 0 && outer.top >= 0 && outer.right <= shot.width() &&
                  outer.bottom <= shot.height());
      auto inside = [](const Rect& r, const Rect& in) {
        return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
      };
      const Rect title = panel.TitleBox();
      EXPECT_TRUE(inside(title, inner));
      std::vector<Rect> boxes{title};
      int last_bottom = title.bottom;
      for (const OptionsPanel::Line& line : panel.Lines()) {
        SCOPED_TRACE(line.text);
        // Rows follow the title and each other from top to bottom without overlapping.
        EXPECT_GE(line.row.top, last_bottom) << "the row starts inside the one above";
        EXPECT_TRUE(inside(line.text_box, line.row)) << "the text leaves its row";
        EXPECT_TRUE(inside(line.row, inner)) << "the row leaves the panel";
        last_bottom = line.row.bottom;
        boxes.push_back(line.text_box);
      }
      // Counts the non-zero pixels inside the frame that neither the title box nor any row's text
      // box contains.
      int stray = 0;
      for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x) {
          if (shot.At(x, y) == 0) continue;
          bool in_a_box = false;
          for (const Rect& b : boxes) in_a_box = in_a_box || b.Contains(x, y);
          stray += !in_a_box;
        }
      EXPECT_EQ(stray, 0) << "lettering outside the text boxes";
      // Next state: sound, then size.
      ClickRow(game, OptionsPanel::Row::kSound);
      if (state % 2 == 1) ClickRow(game, OptionsPanel::Row::kSize);
    }
  }
}

// The cross-hair shows over the playfield's rectangle on screen, from the
// moment its size changes; here while the start screen is up in front.
TEST(Options, TheCrossHairAreaFollowsThePlayfieldSize) {
  GameHarness game(60, GAME_SOURCE_ASSETS, 1920, 1280);
  game.RunFor(50);
  OpenOptions(game);
  const auto& main = game.backend.WindowState(game.Main().Window());
  // 1:1 in the corner, twice as large centred, then fitted to the height.
  const struct {
    PlayfieldSize size;
    Rect shown;
  } steps[] = {{PlayfieldSize::kWholeMultiples, {160, 40, 1760, 1240}},
               {PlayfieldSize::kFitToScreen, {107, 0, 1813, 1280}},
               {PlayfieldSize::kOneToOne, {0, 0, 800, 600}},
               {PlayfieldSize::kWholeMultiples, {160, 40, 1760, 1240}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(ChoiceOf(step.size).label);
    ClickRow(game, OptionsPanel::Row::kSize);
    ASSERT_EQ(game.Main().DXDraw.Size(), step.size);
    // The cross-hair area is already correct right after the click, before any frame; the frame
    // destination follows after one frame.
    ASSERT_TRUE(main.cross_area.has_value());
    EXPECT_EQ(*main.cross_area, step.shown);
    game.RunFrames(1);
    EXPECT_EQ(main.frame_dest, step.shown) << "the playfield as presented";
  }
}

TEST(Options, AnEnlargedPlayfieldMapsTheMouseBackToPlayfieldPixels) {
  // At 1700 by 1300 the largest whole factor is 2 (1700/800 = 2.125, 1300/600 ≈ 2.17), giving 1600
  // by 1200 at 50,50.
  GameHarness game(60, GAME_SOURCE_ASSETS, 1700, 1300);
  game.RunFor(50);
  game.Main().SetPlayfieldSize(PlayfieldSize::kWholeMultiples);
  game.RunFrames(1);
  // Screen 851,651 lies 801,601 into the doubled playfield; 801/2 = 400 and 601/2 = 300 in
  // playfield pixels.
  game.ClickPlayfield(50 + 801, 50 + 601);
  game.RunFrames(1);
  ASSERT_NE(game.State().ShotMarker.get(), nullptr);
  // The marker's position is 8 pixels left of and above the shot pixel, as every marker check in
  // this file expects.
  EXPECT_EQ(game.State().ShotMarker->PosX, 400 - 8);
  EXPECT_EQ(game.State().ShotMarker->PosY, 300 - 8);
  const auto& w = game.backend.WindowState(game.Main().Window());
  EXPECT_EQ(w.frame_dest.left, 50);
  EXPECT_EQ(w.frame_dest.Width(), 1600);
}

// Clicks on the outermost screen pixels of a fitted playfield shoot at its
// outermost pixels; one pixel further out is the margin, where nothing happens.
TEST(Options, AFittedPlayfieldMapsItsEdgesToTheEdgePixels) {
  // At 1920 by 1080 the fit factor is 1080/600 = 1.8, so 800 pixels show as 1440, from 240 to
  // 1680. Screen x 1679 gives (1679-240)/1.8 ≈ 799.4 → 799, y 1079 gives ≈ 599.4 → 599, and the
  // centre 960,540 gives 400,300. Screen x 239 and 1680 lie just outside.
  struct Case {
    int x, y;                   // on the screen
    std::optional<int> px, py;  // the shot, none for the margin
  };
  // 1920 by 1080: the playfield shows at 240,0 to 1680,1080.
  const Case cases[] = {
      {240, 0, 0, 0},       {1679, 1079, 799, 599}, {240, 1079, 0, 599}, {1679, 0, 799, 0},
      {960, 540, 400, 300}, {239, 540, {}, {}},     {1680, 540, {}, {}},
  };
  // A fresh harness for each case, so no marker from an earlier case remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "click at " << c.x << "," << c.y);
    GameHarness game(60, GAME_SOURCE_ASSETS, 1920, 1080);
    game.RunFor(50);
    game.Main().SetPlayfieldSize(PlayfieldSize::kFitToScreen);
    // The start screen is in front after start; raising the playfield lets the click reach it.
    game.backend.RaiseWindow(game.Main().Window());
    game.RunFrames(1);
    game.ClickPlayfield(c.x, c.y);
    game.RunFrames(1);
    auto* marker = game.State().ShotMarker.get();
    // A margin click must leave no marker.
    if (!c.px) {
      EXPECT_EQ(marker, nullptr);
      continue;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->PosX, *c.px - 8);
    EXPECT_EQ(marker->PosY, *c.py - 8);
  }
}

// A walker is hit by a click where the fitted picture shows it.
TEST(Options, AWalkerShownFittedIsHitWhereItIsShown) {
  GameHarness game(60, GAME_SOURCE_ASSETS, 1920, 1080);
  game.RunFor(50);
  game.Main().SetPlayfieldSize(PlayfieldSize::kFitToScreen);
  game.backend.RaiseWindow(game.Main().Window());
  // LoadLevel loads the file directly, without the dialog. The walker under test is slot 1's,
  // which starts after 10 ms.
  game.LoadLevel(WriteLevel("fitted", {"1", "", "0", "0", "0", "Menr", "300", "300", "10"}));
  game.RunFor(200);
  ImageSprite* walker = game.Walker(1);
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(game.State().EnemySlots[1].WalkFlag, 1);
  // Aim gives the playfield pixel to click to hit the walker; the test cannot go on without one.
  std::optional<std::pair<int, int>> aim = game.Aim(*walker, 1);
  ASSERT_TRUE(aim);
  // The screen pixel nearest the middle of the aimed playfield pixel.
  const Rect shown = game.Main().DXDraw.BoundsRect();
  // Maps playfield pixel a to the screen through its middle: left + (2a+1)·W/1600, with integer
  // division. With W = 1440 and a = 100, 201·1440/1600 = 180, so x = 240 + 180 = 420.
  const int x = shown.left + (2 * aim->first + 1) * shown.Width() / (2 * 800);
  const int y = shown.top + (2 * aim->second + 1) * shown.Height() / (2 * 600);
  game.ClickPlayfield(x, y);
  game.RunFrames(1);
  // A hit stops the walk and switches the walker to the frames named Mendead1.
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0) << "hit";
  EXPECT_EQ(walker->Frames()->Name(), "Mendead1");
}

// Options chosen in one run are there in the next, and only changes are saved.
TEST(Options, ChosenOptionsAreThereAtTheNextStart) {
  // One folder per process id under the system temp folder, emptied first, so a file from an
  // earlier run cannot decide the result.
  const auto dir =
      std::filesystem::temp_directory_path() / ("game-settings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string file = (dir / "settings.txt").string();
  {
    // The first run lives in this block, so its harness is destroyed before the second one starts.
    GameHarness game;
    game.program->UseSettingsFile(file);
    game.RunFor(50);
    game.ClickButton(game.Start().SpeedButton3);
    game.RunFor(50);
    const Rect back = game.Start().Options.RowRect(OptionsPanel::Row::kBack);
    game.Click(game.Start().Window(), back.left + 10, back.top + 10);
    game.RunFor(50);
    // Opening the panel and leaving it without a change writes no file.
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing saved";
    game.ClickButton(game.Start().SpeedButton3);
    game.RunFor(50);
    const Rect sound = game.Start().Options.RowRect(OptionsPanel::Row::kSound);
    const Rect size = game.Start().Options.RowRect(OptionsPanel::Row::kSize);
    game.Click(game.Start().Window(), sound.left + 10, sound.top + 10);
    game.RunFor(50);
    // Two clicks on the size row move it from 1:1 to whole multiples, then to fit.
    game.Click(game.Start().Window(), size.left + 10, size.top + 10);
    game.RunFor(50);
    game.Click(game.Start().Window(), size.left + 10, size.top + 10);
    game.RunFor(50);
  }
  GameHarness again;
  again.program->UseSettingsFile(file);
  // Two frames are enough for the settings read from the file to take effect.
  again.RunFrames(2);
  EXPECT_FALSE(again.Start().Options.SoundOn);
  EXPECT_EQ(again.Start().Options.Size, PlayfieldSize::kFitToScreen);
  EXPECT_TRUE(again.Main().DXWaveList.Muted);
  // Fit on the 1024 by 768 headless desktop fills its full width of 1024.
  EXPECT_EQ(again.backend.WindowState(again.Main().Window()).frame_dest.Width(), 1024);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::testing

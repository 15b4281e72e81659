// Walkers, game timers and shooting, played on the real game headless.
#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "rules/walker.h"

namespace game::testing {
namespace {

// Level format: the first entry is the highest slot number, then four entries for each slot from 0
// on: frames name, x, y and start delay in ms. Here slots 0 to 2 stand at x 40, 300 and 560, all
// at y 380, with delays of 500, 2500 and 4000 ms.
const std::vector<std::string> kWorkedExample = {"2",   "Menr", "40", "380", "500",  "Menr", "300",
                                                 "380", "2500", "Menl", "560", "380", "4000"};

// Runs frame by frame until `done` or `limit_ms` passes.
template <class F>
bool RunUntilTrue(GameHarness& game, F done, int limit_ms = 10'000) {
  // The end is in clock units while the limit is in ms. `done` is checked before each frame, so a
  // condition that is already true returns at once without running a frame.
  const int64_t end = game.Now() + limit_ms * kMs;
  while (!done()) {
    if (game.Now() >= end) return false;
    game.RunFrames(1);
  }
  return true;
}

TEST(Walkers, TheWorkedExampleAppearsAfterItsDelaysAndWalksTogether) {
  GameHarness game;
  game.LoadLevel(WriteLevel("worked", kWorkedExample));
  const int64_t loaded = game.Now();
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_NE(game.Walker(slot), nullptr);
    EXPECT_FALSE(game.Walker(slot)->Shown);
    // Menr frames are 100 pixels wide.
    EXPECT_EQ(game.Walker(slot)->SpriteWidth, 100);
  }
  // The level names slots up to 2 only.
  EXPECT_EQ(game.Walker(3), nullptr);

  const int delays[] = {500, 2500, 4000};
  const double places[] = {40, 300, 560};
  for (int slot = 0; slot < 3; ++slot) {
    ImageSprite* w = game.Walker(slot);
    ASSERT_TRUE(RunUntilTrue(game, [&] { return w->Shown; }));
    const int64_t shown_after = (game.Now() - loaded) / kMs;
    EXPECT_GE(shown_after, delays[slot]);
    // Each walker is shown no earlier than its delay, counted from the load, and less than 20 ms
    // after it.
    EXPECT_LT(shown_after, delays[slot] + 20) << "slot " << slot;
    if (slot > 0) {
      // The frame that follows the start timer already takes its first step.
      EXPECT_EQ(std::abs(w->PosX - places[slot]), 5) << "shown where it was placed";
    }
  }

  // All walking walkers move 5 pixels a frame and turn together: the walker
  // that reaches an edge turns itself and those moved after it in the same
  // frame; those moved before it turn from the next frame on.
  int turns = 0;
  // At 5 pixels a frame, crossing from 0 to 580 takes 116 frames, so 400 frames give at least the
  // two turns checked at the end.
  for (int f = 0; f < 400; ++f) {
    double before[3];
    for (int s = 0; s < 3; ++s) before[s] = game.Walker(s)->PosX;
    // A direction of 0 means the group walks right (+5 a frame) and 1 means it walks left (-5).
    const int32_t direction = game.State().WalkDirection;
    game.RunFrames(1);
    const double old_step = direction == 0 ? 5 : -5;
    int s = 0;
    while (s < 3 && game.Walker(s)->PosX - before[s] == old_step) ++s;
    for (int rest = s; rest < 3; ++rest)
      ASSERT_EQ(game.Walker(rest)->PosX - before[rest], -old_step) << "frame " << f << " slot " << rest;
    if (s < 3) {
      ++turns;
      EXPECT_NE(game.State().WalkDirection, direction);
      const double x = before[s];
      // The walker that turned had stood at or beyond an edge before the frame: 0 or less on the
      // left, 580 or more on the right.
      EXPECT_TRUE(x <= 0 || x >= 580) << "slot " << s << " turned at " << x;
    }
  }
  EXPECT_GE(turns, 2);
}

TEST(Walkers, CrossFromZeroToFiveHundredEightyIn116FramesAnimatingAsTheyGo) {
  GameHarness game;
  // Slot 0 is left empty (an empty name and zeros); slot 1 starts at x 0 with a 100 ms delay.
  game.LoadLevel(WriteLevel("cross", {"1", "", "0", "0", "0", "Menr", "0", "380", "100"}));
  ImageSprite* w = game.Walker(1);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return w->Shown; }));
  // The frame after the start timer took the first step.
  ASSERT_EQ(w->PosX, 5);
  // The frame that showed the walker counts as the first. From 5 to 580 takes 115 more steps, so
  // 116 frames in all.
  int frames = 1;
  double pos = w->FramePos;
  while (w->PosX < 580) {
    game.RunFrames(1);
    ++frames;
    // The animation advances 0.15 patterns a frame and wraps at 4.
    EXPECT_NEAR(std::fmod(pos + 0.15, 4.0), w->FramePos, 1e-9);
    pos = w->FramePos;
  }
  EXPECT_EQ(frames, 116);
  EXPECT_EQ(w->Frames()->Name(), "Menr");
  // One more frame at 580 turns the group: the walker steps back to 575 and switches to its Menl
  // frames.
  game.RunFrames(1);
  EXPECT_EQ(game.State().WalkDirection, 1) << "580 turns the group";
  EXPECT_EQ(w->PosX, 575);
  EXPECT_EQ(w->Frames()->Name(), "Menl");
}

TEST(Walkers, OneThatStartsWhileTheGroupWalksLeftGlidesOnItsFirstPattern) {
  GameHarness game;
  // Slot 1 starts at the right edge and turns the group; slot 2 starts later.
  game.LoadLevel(WriteLevel("glide", {"2", "", "0", "0", "0", "Menr", "580", "380", "100", "Menr",
                                      "300", "200", "400"}));
  ImageSprite* late = game.Walker(2);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return late->Shown; }));
  ASSERT_EQ(game.State().WalkDirection, 1);
  // Over 20 frames, 0.15 a frame would otherwise reach pattern 3; the late walker must stay on
  // pattern 0 of Menl the whole time.
  for (int f = 0; f < 20; ++f) {
    game.RunFrames(1);
    EXPECT_EQ(late->Frames()->Name(), "Menl");
    EXPECT_EQ(late->Pattern(), 0);
  }
}

TEST(Walkers, SlotZeroWalksHiddenOnceTimer2HasFiredAndCanBeShotUnseen) {
  GameHarness game;
  // Running 1100 ms before any level is loaded sets slot 0's walk flag to 1.
  game.RunFor(1100);
  ASSERT_EQ(game.State().EnemySlots[0].WalkFlag, 1);
  game.LoadLevel(WriteLevel("slot0", {"0", "Menr", "40", "380", "1000"}));
  ImageSprite* w = game.Walker(0);
  game.RunFrames(10);
  EXPECT_FALSE(w->Shown);
  // Created walking: 10 frames at 5 pixels take it from 40 to 90 while it is still hidden.
  EXPECT_EQ(w->PosX, 90) << "walks from its creation, unseen";

  auto aim = game.Aim(*w, 0);
  ASSERT_TRUE(aim);
  game.ClickPlayfield(aim->first, aim->second);
  game.RunFrames(2);
  // A walk flag of 0 means the slot was hit.
  EXPECT_EQ(game.State().EnemySlots[0].WalkFlag, 0) << "hit before it was ever shown";
  EXPECT_FALSE(w->Shown);
}

TEST(Walkers, SlotZeroAppearsAwayFromItsPlaceWhenAlreadyWalking) {
  GameHarness game;
  game.RunFor(1100);
  game.LoadLevel(WriteLevel("slot0b", {"0", "Menr", "40", "380", "1000"}));
  ImageSprite* w = game.Walker(0);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return w->Shown; }));
  // Walking hidden from the load on, it has moved well past its start at 40 by the time its 1000
  // ms delay shows it.
  EXPECT_GT(w->PosX, 200);
}

struct DeathCase {
  int slot;
  int direction;  // the group's direction at the hit
  // Time from the hit until the walker is removed; slot 1 takes 1100 ms, the others 1000 ms.
  int stays_ms;
};
void PrintTo(const DeathCase& c, std::ostream* os) {
  *os << "slot " << c.slot << (c.direction == 0 ? " walking right" : " walking left");
}

class Shooting : public ::testing::TestWithParam<DeathCase> {};

TEST_P(Shooting, AHitPlaysTheDeathAnimationAndRemovesTheWalkerOnTime) {
  const DeathCase c = GetParam();
  GameHarness game;
  std::vector<std::string> level = {std::to_string(c.slot)};
  // Every slot below the target is padded as empty, so slots 7 and 9 test walkers far down the
  // list.
  for (int i = 0; i < c.slot; ++i) level.insert(level.end(), {"", "0", "0", "0"});
  // Leftwards: start at the right edge so the group turns at once.
  level.insert(level.end(), {"Menr", c.direction == 0 ? "100" : "580", "300", "100"});
  game.LoadLevel(WriteLevel("death" + std::to_string(c.slot), level));
  ImageSprite* w = game.Walker(c.slot);
  SpriteRef<ImageSprite> ref(w);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return w->Shown; }));
  game.RunFrames(7);
  ASSERT_EQ(game.State().WalkDirection, c.direction);

  // The third argument asks for a point near the figure that misses it, a point on its black
  // surround.
  auto miss = game.Aim(*w, c.slot, false);
  ASSERT_TRUE(miss);
  game.ClickPlayfield(miss->first, miss->second);
  game.RunFor(300);
  EXPECT_EQ(game.State().EnemySlots[c.slot].WalkFlag, 1) << "the black around the figure is no hit";

  auto aim = game.Aim(*w, c.slot);
  ASSERT_TRUE(aim);
  // The walk pattern predicted for the frame the hit lands in; max(1, ...) keeps the modulo off
  // zero.
  const int walk_pattern = static_cast<int>(w->FramePos + w->FrameRate * 50) % std::max(1, w->FrameCount);
  const int64_t hit = game.Now();
  game.ClickPlayfield(aim->first, aim->second);
  game.RunFrames(1);
  ASSERT_EQ(game.State().EnemySlots[c.slot].WalkFlag, 0);
  // The death frames depend on direction: Mendead1 when the group walks right, Mendead2 when it
  // walks left.
  EXPECT_EQ(w->Frames()->Name(), c.direction == 0 ? "Mendead1" : "Mendead2");
  EXPECT_EQ(w->Pattern(), walk_pattern) << "the death starts from the walk pattern showing";
  const double x = w->PosX;
  game.RunFrames(40);
  EXPECT_EQ(w->PosX, x) << "a hit walker stands still";
  // The death animation ends on pattern 9 and stays there.
  EXPECT_EQ(w->Pattern(), 9);

  // The walker must still exist 20 ms before its time and be gone 40 ms after it.
  game.RunUntil(hit + (c.stays_ms - 20) * kMs);
  EXPECT_TRUE(ref) << "still there before its time";
  game.RunUntil(hit + (c.stays_ms + 40) * kMs);
  EXPECT_FALSE(ref) << "removed after " << c.stays_ms << " ms";
  // Removal leaves only the background sprite in the engine.
  EXPECT_EQ(game.Main().Play.Engine().Count(), 1u) << "only the background is left";
}

INSTANTIATE_TEST_SUITE_P(Slots, Shooting,
                         ::testing::Values(DeathCase{1, 0, 1100}, DeathCase{2, 1, 1000},
                                           DeathCase{7, 0, 1000}, DeathCase{9, 1, 1000}),
                         [](const auto& info) { return "Slot" + std::to_string(info.param.slot); });

TEST(Shooting, OneMarkerOverTwoWalkersKillsBoth) {
  GameHarness game;
  // Both walkers stand at 200,300, so they overlap exactly.
  game.LoadLevel(WriteLevel("two", {"2", "", "0", "0", "0", "Menr", "200", "300", "100", "Menr",
                                    "200", "300", "100"}));
  ImageSprite* a = game.Walker(1);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return a->Shown; }));
  game.RunFrames(3);
  auto aim = game.Aim(*a, 1);
  ASSERT_TRUE(aim);
  game.ClickPlayfield(aim->first, aim->second);
  game.RunFrames(1);
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0);
  EXPECT_EQ(game.State().EnemySlots[2].WalkFlag, 0);
}

TEST(Shooting, AWalkerThatWalksIntoTheMarkerDiesEvenJustAfterItsTimeEnded) {
  // The marker lives 250 ms, 15 frames: in frame 16 it is killed but not yet
  // freed, and still hits.
  for (int n : {10, 16}) {
    GameHarness game;
    game.LoadLevel(WriteLevel("into", {"1", "", "0", "0", "0", "Menr", "100", "300", "100"}));
    ImageSprite* w = game.Walker(1);
    ASSERT_TRUE(RunUntilTrue(game, [&] { return w->Shown; }));
    game.RunFrames(1);
    // Shoot now where the walker first touches the marker at its n-th step.
    const PictureItem& marker = game.Main().ImageList.FindPicture("Shot1");
    auto touches = [&](int cx, int cy, int k) {
      // Predicts the pattern the walker shows k frames ahead: 0.15 patterns a frame over 4
      // patterns.
      const int pattern = static_cast<int>(w->FramePos + 0.15 * k) % 4;
      // The marker is drawn with its corner 8 pixels above and to the left of the click, and the
      // walker's x is predicted to be 5 pixels further on for each step.
      return PatternsTouch(marker, 0, cx - 8, cy - 8, *w->Frames(), pattern,
                           static_cast<int>(w->PosX) + 5 * k, 300);
    };
    std::optional<std::pair<int, int>> spot;
    // Searches for the first click point that the walker reaches exactly at step n and at no
    // earlier step.
    for (int cy = 310; cy < 390 && !spot; ++cy)
      for (int cx = static_cast<int>(w->PosX); cx < w->PosX + 200 && !spot; ++cx) {
        bool earlier = false;
        for (int k = 1; k < n && !earlier; ++k) earlier = touches(cx, cy, k);
        if (!earlier && touches(cx, cy, n)) spot = std::pair{cx, cy};
      }
    ASSERT_TRUE(spot);
    game.ClickPlayfield(spot->first, spot->second);
    game.RunFrames(n - 1);
    EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 1) << "not reached yet";
    game.RunFrames(1);
    EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0) << "hit at step " << n;
    if (n == 16) {
      EXPECT_EQ(game.State().ShotActive, 0) << "the marker's time was over";
    }
  }
}

TEST(Shooting, OneShotAtATimeAndTheMarkerLastsAQuarterSecond) {
  GameHarness game;
  game.RunFrames(1);
  const int64_t shot = game.Now();
  game.ClickPlayfield(400, 300);
  game.RunFrames(1);
  TPoint1* marker = game.State().ShotMarker.get();
  ASSERT_NE(marker, nullptr);
  // The marker's corner is the click minus 8: 400 - 8 = 392 and 300 - 8 = 292.
  EXPECT_EQ(marker->PosX, 392);
  EXPECT_EQ(marker->PosY, 292);
  EXPECT_EQ(marker->SpriteWidth, 20);
  EXPECT_TRUE(marker->PixelExact);
  ASSERT_EQ(game.backend.SoundStarts().size(), 1u);
  // A shot starts one sound, item 0.
  EXPECT_EQ(game.backend.SoundStarts()[0].item, 0);

  game.ClickPlayfield(100, 100);  // within 250 ms: nothing
  game.RunFrames(2);
  EXPECT_EQ(game.State().ShotMarker.get(), marker);
  EXPECT_EQ(game.backend.SoundStarts().size(), 1u);
  // Still only the background and the first marker: the second click made nothing.
  EXPECT_EQ(game.Main().Play.Engine().Count(), 2u);

  SpriteRef<TPoint1> ref(marker);
  // The marker is removed between 240 and 290 ms after the shot.
  game.RunUntil(shot + 240 * kMs);
  EXPECT_TRUE(ref);
  game.RunUntil(shot + 290 * kMs);
  EXPECT_FALSE(ref);
  EXPECT_EQ(game.State().ShotActive, 0);
  game.ClickPlayfield(100, 100);
  game.RunFrames(1);
  EXPECT_EQ(game.backend.SoundStarts().size(), 2u) << "the next shot fires";
}

TEST(Shooting, TheRightButtonReloadsWithBothSoundsAtOnceWithoutLimit) {
  GameHarness game;
  game.RunFrames(1);
  game.ClickPlayfield(400, 300);
  // Each right click starts items 2 and 3 at the same moment, so three clicks give six starts,
  // plus one for the shot. The middle button starts nothing.
  for (int i = 0; i < 3; ++i) game.ClickPlayfield(400, 300, MouseButton::kRight);
  game.ClickPlayfield(400, 300, MouseButton::kMiddle);
  game.RunFrames(1);
  const auto& starts = game.backend.SoundStarts();
  ASSERT_EQ(starts.size(), 7u);
  EXPECT_EQ(starts[0].item, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(starts[1 + 2 * i].item, 2);
    EXPECT_EQ(starts[2 + 2 * i].item, 3);
    EXPECT_EQ(starts[1 + 2 * i].at, starts[2 + 2 * i].at);
  }
  // A start that overlaps a sound still playing uses another copy of that sound.
  EXPECT_NE(starts[1].copy, starts[3].copy) << "overlapping starts play on further copies";
  EXPECT_NE(game.State().ShotMarker.get(), nullptr) << "the marker is left alone";
  // Finished copies are reused.
  game.RunFor(1000);
  const int copies = game.backend.SoundCopies();
  game.ClickPlayfield(400, 300, MouseButton::kRight);
  game.RunFrames(1);
  EXPECT_EQ(game.backend.SoundCopies(), copies);
}

TEST(Shooting, WithoutASoundDeviceEverythingWorksSilently) {
  GameHarness game;
  game.backend.SetAudioAvailable(false);
  game.RunFrames(1);
  game.ClickPlayfield(400, 300);
  game.ClickPlayfield(400, 300, MouseButton::kRight);
  game.RunFrames(1);
  EXPECT_TRUE(game.backend.SoundStarts().empty());
  // The shot still counts without a sound device; it is only silent.
  EXPECT_EQ(game.State().ShotActive, 1);
}

TEST(SecondLoad, OldWalkersStayAndShareTheirSlotWithTheNewOnes) {
  GameHarness game;
  const std::string level = WriteLevel("again", {"1", "", "0", "0", "0", "Menr", "100", "300", "100"});
  game.LoadLevel(level);
  ImageSprite* old_walker = game.Walker(1);
  SpriteRef<ImageSprite> old_ref(old_walker);
  ASSERT_TRUE(RunUntilTrue(game, [&] { return old_walker->Shown; }));
  game.RunFrames(10);
  game.LoadLevel(level);
  ImageSprite* new_walker = game.Walker(1);
  ASSERT_NE(new_walker, old_walker);
  // The old walker stays in the engine, so there are three sprites: the background and two
  // walkers.
  EXPECT_EQ(game.Main().Play.Engine().Count(), 3u);
  // The slot still walks, so the new walker walks at once, hidden.
  const double old_x = old_walker->PosX;
  game.RunFrames(2);
  EXPECT_FALSE(new_walker->Shown);
  // The new walker starts at 100 and takes two steps while hidden, 100 + 2 * 5 = 110, because slot
  // 1 is still walking.
  EXPECT_EQ(new_walker->PosX, 110);
  EXPECT_EQ(old_walker->PosX, old_x + 10);

  // A hit on the old walker stops both and gives the death picture to the new one.
  auto aim = game.Aim(*old_walker, 1);
  ASSERT_TRUE(aim);
  game.ClickPlayfield(aim->first, aim->second);
  game.RunFrames(1);
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 0);
  // The death frames go to the walker the slot now names, the new one, not to the walker that was
  // hit.
  EXPECT_EQ(new_walker->Frames()->Name(), "Mendead1");
  // The death timer removes the walker the slot names: the new one.
  game.RunFor(1200);
  EXPECT_FALSE(game.State().EnemySlots[1].SlotSprite);
  EXPECT_TRUE(old_ref) << "the hit one stays";

  // With its slot's walker gone, a late start timer leaves it alone, and the
  // old walker walks again, testing and picturing itself.
  game.Main().Play.StartTimer(1).SetInterval(50);
  game.Main().Play.StartTimer(1).SetEnabled(true);
  game.RunFor(100);
  EXPECT_EQ(game.State().EnemySlots[1].WalkFlag, 1);
  const double before = old_walker->PosX;
  game.RunFrames(1);
  EXPECT_EQ(old_walker->PosX, before + 5);
  EXPECT_EQ(old_walker->Frames()->Name(), "Menr");
}

}  // namespace
}  // namespace game::testing

// Challenge on the real play rules, frame by frame on a virtual clock: scripted
// presses at given times and places, with their hits, misses, rounds, score,
// and whether the level was cleared or failed. Then the whole game: a level
// played to its results, the best score kept, and pause.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/challenge_run.h"
#include "harness.h"
#include "level/level_loader.h"
#include "rules/challenge.h"
#include "rules/play_session.h"
#include "rules/shooting.h"
#include "scratch.h"

namespace game::testing {
namespace {

// The rules the game tells its players, written out on their own.
namespace told {
constexpr int kRounds = 6;
constexpr int64_t kHit = 100, kMiss = 20, kBonusPerTenth = 10;
constexpr int64_t kSpare = 20'000 * kMs;
}  // namespace told

constexpr int64_t kFrame = 16'667;
constexpr int64_t kPlaced = 1000 * kMs;
constexpr int64_t kReload = 400 * kMs;  // the script's own reload time

const PictureList& Pictures() {
  static GameAssets assets = [] {
    std::string error;
    std::optional<GameAssets> loaded = LoadAssets(GAME_SOURCE_ASSETS, &error);
    if (!loaded) ADD_FAILURE() << error;
    return std::move(*loaded);
  }();
  return assets.pictures;
}

enum class Act { kAimAt, kSky, kReload };
struct Press {
  int64_t ms;  // after the level was placed
  Act act;
  int slot = 0;  // kAimAt: the soldier aimed at
};

struct Played {
  int hits = 0, shots = 0, rounds = 0, dry = 0;
  int64_t score = 0;
  LevelOutcome outcome = LevelOutcome::kPlaying;
  int64_t time_left_at_end = 0;
  std::vector<int64_t> hit_at;  // when each hit came, microseconds after placing
};

// Plays a level: the session as the main form runs it (a second after the
// start, the level placed; then a step every frame), a press first asking the
// Challenge level as the form does.
Played Play(const std::string& level_text, const std::vector<Press>& presses, int64_t until_ms) {
  PlaySession play(Pictures(), 0);
  play.AdvanceTo(kPlaced);
  LevelFileReader reader = LevelFileReader::FromBytes(level_text);
  PlaceLevel(play, reader, "scripted.csh", kPlaced);
  ChallengeLevel level(kPlaced, kReload);
  Played out;
  size_t next = 0;
  auto hear = [&] {
    for (const PlayEvent& e : play.TakeEvents()) {
      level.Hear(e);
      if (e.kind == PlayEventKind::kHit) out.hit_at.push_back(e.at - kPlaced);
    }
  };
  hear();
  for (int64_t t = kPlaced; t <= kPlaced + until_ms * kMs; t += kFrame) {
    for (; next < presses.size() && kPlaced + presses[next].ms * kMs <= t; ++next) {
      const Press& p = presses[next];
      if (p.act == Act::kReload) {
        if (level.RightPress(t)) play.Press(MouseButton::kRight, 0, 0, t);
        continue;
      }
      int x = 400, y = 100;  // the sky, where nobody walks
      if (p.act == Act::kAimAt) {
        const ImageSprite* w = play.State().EnemySlots[p.slot].SlotSprite.get();
        if (!w) continue;
        const int step = play.State().WalkDirection == 0 ? 5 : -5;
        x = static_cast<int>(w->PosX) + 50 + step;
        y = static_cast<int>(w->PosY) + 40;
      }
      switch (level.LeftPress(t)) {
        case Trigger::kFire:
          play.Press(MouseButton::kLeft, x, y, t);
          break;
        case Trigger::kDry:
          ++out.dry;
          break;
        case Trigger::kNothing:
          break;
      }
    }
    play.AdvanceTo(t);
    play.Step();
    hear();
    level.AdvanceTo(t);
  }
  out.hits = level.Hits();
  out.shots = level.Shots();
  out.rounds = level.Rounds();
  out.score = level.Score();
  out.outcome = level.Outcome();
  out.time_left_at_end = level.TimeLeft(level.EndedAt());
  return out;
}

std::string Level(const std::vector<std::string>& soldiers) {
  std::string text = std::to_string(soldiers.size() / 4 - 1) + "\r\n";
  for (const std::string& line : soldiers) text += line + "\r\n";
  return text;
}

// Two soldiers on the grass, both on after 100 ms.
const std::string kTwo = Level({"Menr", "100", "420", "100", "Menr", "400", "420", "100"});
// Two soldiers on the same spot: one shot can hit both.
const std::string kStacked = Level({"Menr", "300", "420", "100", "Menr", "300", "420", "100"});

struct Case {
  const char* name;
  std::string level;
  std::vector<Press> presses;
  int64_t until_ms;
  int hits, shots, rounds, dry;
  LevelOutcome outcome;
  int64_t points;  // before any time bonus
};

std::vector<Case> Cases() {
  return {
      {"every soldier shot clears the level", kTwo, {{300, Act::kAimAt, 0}, {700, Act::kAimAt, 1}}, 1500,
       2, 2, 4, 0, LevelOutcome::kCleared, 2 * told::kHit},
      {"a miss costs points, but the score never goes below 0", kTwo,
       {{300, Act::kSky}, {700, Act::kSky}, {1100, Act::kSky}}, 1500, 0, 3, 3, 0, LevelOutcome::kPlaying, 0},
      {"a hit then a miss", kTwo, {{300, Act::kAimAt, 0}, {700, Act::kSky}}, 1500, 1, 2, 4, 0,
       LevelOutcome::kPlaying, told::kHit - told::kMiss},
      {"the seventh shot without reloading fires nothing", kTwo,
       {{300, Act::kSky}, {600, Act::kSky}, {900, Act::kSky}, {1200, Act::kSky}, {1500, Act::kSky},
        {1800, Act::kSky}, {2100, Act::kSky}, {2400, Act::kSky}},
       3000, 0, 6, 0, 2, LevelOutcome::kPlaying, 0},
      {"a reload fills the magazine once it is over, and no shot goes meanwhile", kTwo,
       {{300, Act::kSky}, {600, Act::kSky}, {900, Act::kReload}, {1000, Act::kSky}, {1400, Act::kSky}}, 2000,
       0, 3, 5, 0, LevelOutcome::kPlaying, 0},
      {"a press while the marker is still down is no shot and uses no round", kTwo,
       {{300, Act::kSky}, {400, Act::kSky}}, 1000, 0, 1, 5, 0, LevelOutcome::kPlaying, 0},
      {"one shot that hits two soldiers scores for each", kStacked, {{300, Act::kAimAt, 0}}, 1000, 2, 1, 5, 0,
       LevelOutcome::kCleared, 2 * told::kHit},
      {"the clock runs out first: failed, with no bonus", kTwo, {{300, Act::kAimAt, 0}}, 20'200, 1, 1, 5, 0,
       LevelOutcome::kFailed, told::kHit},
  };
}

TEST(Challenge, ScriptedSessions) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Played p = Play(c.level, c.presses, c.until_ms);
    EXPECT_EQ(p.hits, c.hits);
    EXPECT_EQ(p.shots, c.shots);
    EXPECT_EQ(p.rounds, c.rounds);
    EXPECT_EQ(p.dry, c.dry);
    EXPECT_EQ(p.outcome, c.outcome);
    int64_t bonus = 0;
    if (c.outcome == LevelOutcome::kCleared) {
      // The time left when the last soldier fell, in whole tenths of a second.
      ASSERT_FALSE(p.hit_at.empty());
      const int64_t left = 100 * kMs + told::kSpare - p.hit_at.back();
      EXPECT_EQ(p.time_left_at_end, left);
      bonus = told::kBonusPerTenth * (left / (100 * kMs));
    }
    EXPECT_EQ(p.score, c.points + bonus);
  }
}

TEST(Challenge, TheClockIsTheLargestDelayAnd20Seconds) {
  const std::string level = Level({"Menr", "100", "420", "2500", "Menl", "400", "420", "700"});
  EXPECT_EQ(Play(level, {}, 22'499).outcome, LevelOutcome::kPlaying);
  EXPECT_EQ(Play(level, {}, 22'517).outcome, LevelOutcome::kFailed);
}

TEST(Challenge, WhenTimeIsUpTheSoldiersStillWalkingRunOffThePlayfield) {
  PlaySession play(Pictures(), 0);
  play.AdvanceTo(kPlaced);
  LevelFileReader reader = LevelFileReader::FromBytes(kTwo);
  PlaceLevel(play, reader, "scripted.csh", kPlaced);
  int64_t t = kPlaced;
  for (; t < kPlaced + 3000 * kMs; t += kFrame) {
    play.AdvanceTo(t);
    play.Step();
  }
  play.RunOff();
  for (; t < kPlaced + 6000 * kMs; t += kFrame) {
    play.AdvanceTo(t);
    play.Step();
  }
  for (int slot : {0, 1}) {
    const ImageSprite* w = play.State().EnemySlots[slot].SlotSprite.get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->PosX < -100 || w->PosX > design::kPlayfieldWidth) << slot << " at " << w->PosX;
  }
}

// --- The whole game ---

void Key(GameHarness& game, int key) {
  Event e;
  e.type = EventType::kKeyDown;
  e.window = game.Main().Window();
  e.key = key;
  game.backend.Post(e, game.Now());
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Challenge chosen, and New Game pressed on the start screen: level 1 is
// placed a second later.
void PressNewGameInChallenge(GameHarness& game) {
  game.program->StartInChallenge();
  game.RunFor(100);
  game.ClickButton(game.Start().SpeedButton1);
}

TEST(Challenge, LevelOnePlayedToItsResultsWithBurstsAndReloadsKeepsItsBest) {
  Scratch scratch;
  GameHarness game;
  game.program->UseScoresFile((scratch.path() / "scores.txt").string());
  ChallengeRun& run = *game.program->Challenge;
  PressNewGameInChallenge(game);
  game.RunFor(1100);
  ASSERT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kPlaying);

  // Bursts: six shots into the sky, then one at a walker whenever there is
  // one to hit, and a reload whenever the magazine runs dry.
  int sky_shots = 0, reloads = 0;
  bool tried_seventh = false;
  for (int round = 0; round < 400 && run.CurrentPhase() == ChallengeRun::Phase::kPlaying; ++round) {
    const ChallengeLevel& level = *run.Level();
    if (level.Rounds() == 0 && !level.Reloading()) {
      if (!tried_seventh) {
        // A seventh shot without reloading fires nothing.
        tried_seventh = true;
        game.ClickPlayfield(400, 100);
        game.RunFrames(2);
        EXPECT_EQ(game.State().ShotActive, 0) << "a shot with an empty magazine";
        EXPECT_EQ(run.Level()->Shots(), 6);
      }
      game.ClickPlayfield(400, 100, MouseButton::kRight);
      ++reloads;
      game.RunFor(450);
      EXPECT_EQ(run.Level()->Rounds(), told::kRounds) << "the magazine is full after the reload";
      continue;
    }
    std::optional<std::pair<int, int>> aim;
    for (int slot = 0; slot < kSlotCount && !aim; ++slot)
      if (ImageSprite* w = game.Walker(slot); w && w->Shown && game.State().EnemySlots[slot].WalkFlag == 1)
        aim = game.Aim(*w, slot);
    // The first burst empties the magazine into the sky.
    if (sky_shots < told::kRounds && reloads == 0) {
      ++sky_shots;
      aim = std::pair{400, 100};
    }
    if (!aim) {
      game.RunFor(100);
      continue;
    }
    game.ClickPlayfield(aim->first, aim->second);
    game.RunFor(300);  // the marker's time is over
  }
  ASSERT_NE(run.CurrentPhase(), ChallengeRun::Phase::kPlaying) << "level 1 never ended";
  EXPECT_EQ(run.Level()->Outcome(), LevelOutcome::kCleared);
  EXPECT_GE(reloads, 1);
  game.RunFor(2000);
  ASSERT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kResults);
  const ResultsView& results = run.Results();
  EXPECT_TRUE(results.cleared);
  EXPECT_TRUE(results.next);
  EXPECT_TRUE(results.new_best);
  EXPECT_EQ(results.hits, 3) << "level 1 has three soldiers";
  EXPECT_GE(results.shots - results.shots_that_hit, sky_shots);
  EXPECT_GT(results.score, 0);
  const std::string kept = FileText(scratch.path() / "scores.txt");
  const std::string level1 = FileText(game.program->assets.levels_dir + "/level1.csh");
  EXPECT_NE(kept.find(LevelKey(level1) + " " + std::to_string(results.score)), std::string::npos) << kept;

  // Enter: the next level, placed a second later.
  Key(game, kKeyReturn);
  game.RunFor(1100);
  EXPECT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kPlaying);
  EXPECT_EQ(run.Level()->Shots(), 0);
}

// A player who shoots at a walker whenever there is one to hit and reloads
// whenever the magazine is empty, until the level ends.
void HuntUntilTheLevelEnds(GameHarness& game, ChallengeRun& run) {
  for (int round = 0; round < 2000 && run.CurrentPhase() == ChallengeRun::Phase::kPlaying; ++round) {
    if (run.Level()->Rounds() == 0) {
      game.ClickPlayfield(400, 100, MouseButton::kRight);
      game.RunFor(400);
      continue;
    }
    std::optional<std::pair<int, int>> aim;
    for (int slot = 0; slot < kSlotCount && !aim; ++slot)
      if (ImageSprite* w = game.Walker(slot); w && w->Shown && game.State().EnemySlots[slot].WalkFlag == 1)
        aim = game.Aim(*w, slot);
    if (!aim) {
      game.RunFrames(1);
      continue;
    }
    game.ClickPlayfield(aim->first, aim->second);
    game.RunFrames(2);
  }
}

TEST(Challenge, NewGamePlaysTheFiveLevelsToTheTotal) {
  Scratch scratch;
  GameHarness game;
  game.program->UseScoresFile((scratch.path() / "scores.txt").string());
  ChallengeRun& run = *game.program->Challenge;
  PressNewGameInChallenge(game);
  int64_t total = 0;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    game.RunFor(1100);
    ASSERT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kPlaying);
    HuntUntilTheLevelEnds(game, run);
    ASSERT_EQ(run.Level()->Outcome(), LevelOutcome::kCleared);
    EXPECT_EQ(run.Level()->Hits(), run.Level()->Soldiers());
    game.RunFor(1500);
    ASSERT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kResults);
    total += run.Results().score;
    EXPECT_EQ(run.Results().next, level < 5);
    EXPECT_EQ(run.Results().run_over, level == 5);
    if (level < 5) Key(game, kKeyReturn);
  }
  EXPECT_EQ(run.Results().total, total);
  EXPECT_TRUE(run.Results().new_best_total);
  EXPECT_NE(FileText(scratch.path() / "scores.txt").find("total " + std::to_string(total) + "\n"), std::string::npos);
  // Enter after the last level: back to the start screen.
  Key(game, kKeyReturn);
  game.RunFor(200);
  EXPECT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kIdle);
  EXPECT_TRUE(game.Start().Visible());
}

TEST(Challenge, ALevelStoppedByAMissingPictureIsPlayedWithTheSoldiersPlacedBeforeIt) {
  GameHarness game;
  game.program->StartInChallenge();
  game.RunFor(100);
  const std::string file =
      WriteLevel("challenge-missing", {"1", "Menr", "100", "420", "100", "Nobody", "300", "420", "100"});
  game.backend.ScriptDialog(file);
  game.ClickButton(game.Start().SpeedButton2);  // Load Game
  game.RunFor(3000);
  ASSERT_FALSE(game.backend.ErrorReports().empty());
  EXPECT_EQ(game.backend.ErrorReports().front().text, "Image 'Nobody' not found.");
  ChallengeRun& run = *game.program->Challenge;
  ASSERT_EQ(run.CurrentPhase(), ChallengeRun::Phase::kPlaying);
  EXPECT_EQ(run.Level()->Soldiers(), 1);
}

TEST(Challenge, PauseHoldsFramesAndTimersAndResumesExactly) {
  GameHarness game;
  PressNewGameInChallenge(game);
  game.RunFor(1100);
  ASSERT_EQ(game.program->Challenge->CurrentPhase(), ChallengeRun::Phase::kPlaying);
  // A soldier of the first level that is not on yet.
  int slot = -1;
  for (int s = 0; s < kSlotCount && slot < 0; ++s)
    if (game.Walker(s) && !game.Walker(s)->Shown && game.Main().Play.StartTimer(s).Counting()) slot = s;
  ASSERT_GE(slot, 0);
  const int64_t due_in = game.Main().Play.StartTimer(slot).Due() - game.Main().PlayNow();
  ASSERT_GT(due_in, 50 * kMs);
  const double x = game.Walker(0)->PosX;

  Event p;
  p.type = EventType::kKeyDown;
  p.window = game.Main().Window();
  p.key = 'P';
  game.backend.Post(p, game.Now());
  game.RunFor(5000);
  EXPECT_TRUE(game.Main().Paused());
  EXPECT_FALSE(game.Walker(slot)->Shown);
  EXPECT_EQ(game.Walker(0)->PosX, x) << "a paused frame moves nobody";

  game.backend.Post(p, game.Now());
  game.RunFor(1);
  ASSERT_FALSE(game.Main().Paused());
  const int64_t resumed = game.Now();
  game.RunUntil(resumed + due_in - 20 * kMs);
  EXPECT_FALSE(game.Walker(slot)->Shown);
  game.RunUntil(resumed + due_in + 20 * kMs);
  EXPECT_TRUE(game.Walker(slot)->Shown);
}

TEST(Challenge, LosingTheWindowPausesALevelBeingPlayed) {
  GameHarness game;
  PressNewGameInChallenge(game);
  game.RunFor(1100);
  ASSERT_EQ(game.program->Challenge->CurrentPhase(), ChallengeRun::Phase::kPlaying);
  Event inactive;
  inactive.type = EventType::kWindowInactive;
  inactive.window = game.Main().Window();
  game.backend.Post(inactive, game.Now());
  game.RunFor(50);
  EXPECT_TRUE(game.Main().Paused());
  // A click on the playfield goes on, and is no shot.
  game.ClickPlayfield(400, 100);
  game.RunFor(50);
  EXPECT_FALSE(game.Main().Paused());
  EXPECT_EQ(game.program->Challenge->Level()->Shots(), 0);
}

}  // namespace
}  // namespace game::testing

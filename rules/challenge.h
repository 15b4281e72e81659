// Challenge: a level to win. Six rounds in the magazine, a clock that starts
// when the level is placed, and a score. It hears what the play hands back
// and counts; it never moves a walker. The form asks it before a press
// reaches the play.
#pragma once

#include <cstdint>
#include <set>

#include "rules/play_events.h"

namespace game {

inline constexpr int kMagazineRounds = 6;
inline constexpr int64_t kHitPoints = 100;
inline constexpr int64_t kMissPoints = 20;     // taken for a shot that hits nobody
inline constexpr int64_t kBonusPerTenth = 10;  // for each whole 100 ms left when cleared
// The clock's limit is the largest soldier delay and this much more.
inline constexpr int64_t kSpareTime = 20'000'000;  // microseconds

enum class LevelOutcome { kPlaying, kCleared, kFailed };

// What a left press does in Challenge.
enum class Trigger {
  kFire,     // the press goes to the play: a shot, if the play takes one
  kDry,      // no rounds left: a dry click and nothing else
  kNothing,  // reloading, or the level is over
};

class ChallengeLevel {
 public:
  // The clock starts at `placed_at` (microseconds on the play's clock). A
  // reload lasts `reload_time`.
  ChallengeLevel(int64_t placed_at, int64_t reload_time);

  Trigger LeftPress(int64_t now);
  // The right button: true when a reload starts (the play then plays its
  // sounds); not while one is under way or once the level is over.
  bool RightPress(int64_t now);
  // Every event of the play, in order.
  void Hear(const PlayEvent& event);
  // The clock: ends a reload that is over, and fails the level when the time
  // is up before every soldier was shot.
  void AdvanceTo(int64_t now);

  LevelOutcome Outcome() const { return outcome_; }
  int Rounds() const { return rounds_; }
  bool Reloading() const { return reload_ends_ >= 0; }
  int64_t Score() const { return score_; }
  int Hits() const { return hits_; }
  int Shots() const { return shots_; }
  int ShotsThatHit() const { return shots_that_hit_; }
  int Soldiers() const { return static_cast<int>(placed_.size()); }
  // The clock's limit, and the time left on it at `now` (frozen once the level is over).
  int64_t Limit() const { return limit_; }
  int64_t TimeLeft(int64_t now) const;
  // How long the level took: from placing to its end, or to `now` while it runs.
  int64_t TimeTaken(int64_t now) const;
  int64_t EndedAt() const { return ended_at_; }

 private:
  void End(LevelOutcome outcome, int64_t at);
  void Add(int64_t points);

  int64_t placed_at_;
  int64_t reload_time_;
  int64_t limit_ = kSpareTime;
  LevelOutcome outcome_ = LevelOutcome::kPlaying;
  int64_t ended_at_ = -1;
  int rounds_ = kMagazineRounds;
  int64_t reload_ends_ = -1;
  int64_t score_ = 0;
  int hits_ = 0, shots_ = 0, shots_that_hit_ = 0;
  std::set<const void*> placed_, shot_;
};

}  // namespace game

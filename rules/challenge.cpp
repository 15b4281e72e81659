/*
 * Keeps one Challenge level's magazine, clock and score by counting the play's events, without
 * touching any sprite. LeftPress and RightPress answer before a press reaches the play, AdvanceTo
 * must be given the time so a reload ends and the limit fails the level, and Hear folds each event
 * into the counts. End freezes the clock that TimeLeft and TimeTaken read.
 */
#include "rules/challenge.h"

#include <algorithm>

namespace game {

ChallengeLevel::ChallengeLevel(int64_t placed_at, int64_t reload_time)
    : placed_at_(placed_at), reload_time_(reload_time) {}

Trigger ChallengeLevel::LeftPress(int64_t now) {
  AdvanceTo(now);
  if (outcome_ != LevelOutcome::kPlaying || Reloading()) return Trigger::kNothing;
  return rounds_ > 0 ? Trigger::kFire : Trigger::kDry;
}

bool ChallengeLevel::RightPress(int64_t now) {
  AdvanceTo(now);
  if (outcome_ != LevelOutcome::kPlaying || Reloading()) return false;
  reload_ends_ = now + reload_time_;
  return true;
}

void ChallengeLevel::Hear(const PlayEvent& event) {
  switch (event.kind) {
    case PlayEventKind::kSoldierPlaced:
      placed_.insert(event.soldier);
      // Events carry the delay in ms and the clock runs in µs: a 5000 ms delay gives 5,000,000 +
      // 20,000,000 = 25,000,000.
      limit_ = std::max(limit_, event.delay * 1000 + kSpareTime);
      break;
    case PlayEventKind::kShot:
      // Only a shot the play took uses a round: a press while the marker is
      // still down fires nothing.
      if (outcome_ != LevelOutcome::kPlaying) break;
      // Floored at zero, so extra shots never drive the magazine negative.
      rounds_ = std::max(rounds_ - 1, 0);
      ++shots_;
      break;
    case PlayEventKind::kHit:
      if (outcome_ != LevelOutcome::kPlaying || !placed_.contains(event.soldier)) break;
      ++hits_;
      Add(kHitPoints);
      shot_.insert(event.soldier);
      // The set counts each soldier once, so a second hit on the same walker cannot clear the
      // level early.
      if (shot_.size() == placed_.size()) End(LevelOutcome::kCleared, event.at);
      break;
    case PlayEventKind::kShotOver:
      if (event.hits > 0) {
        ++shots_that_hit_;
      } else if (outcome_ == LevelOutcome::kPlaying) {
        Add(-kMissPoints);
      }
      break;
    default:
      break;
  }
}

void ChallengeLevel::AdvanceTo(int64_t now) {
  if (Reloading() && now >= reload_ends_) {
    rounds_ = kMagazineRounds;
    reload_ends_ = -1;
  }
  // The failure is dated at the limit itself, not at `now`, so TimeLeft reads 0 and TimeTaken
  // equals the limit.
  if (outcome_ == LevelOutcome::kPlaying && now - placed_at_ >= limit_)
    End(LevelOutcome::kFailed, placed_at_ + limit_);
}

int64_t ChallengeLevel::TimeLeft(int64_t now) const {
  return std::clamp<int64_t>(placed_at_ + limit_ - (ended_at_ >= 0 ? ended_at_ : now), 0, limit_);
}

int64_t ChallengeLevel::TimeTaken(int64_t now) const {
  return std::max<int64_t>((ended_at_ >= 0 ? ended_at_ : now) - placed_at_, 0);
}

void ChallengeLevel::End(LevelOutcome outcome, int64_t at) {
  outcome_ = outcome;
  ended_at_ = at;
  reload_ends_ = -1;
  // Must follow the assignment of ended_at_, which TimeLeft reads: 2,350,000 µs left gives 23
  // tenths, 230 points.
  if (outcome == LevelOutcome::kCleared) Add(kBonusPerTenth * (TimeLeft(at) / 100'000));
}

// The score never falls below zero.
void ChallengeLevel::Add(int64_t points) { score_ = std::max<int64_t>(score_ + points, 0); }

}  // namespace game

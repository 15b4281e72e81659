/*
 * Builds one session's timers on its own clock and ties each to the rule function it runs. The
 * rules reach the timers through raw pointers held in rules_, and every callback captures `this`,
 * so the session cannot be copied. Calls that take `now` only move the clock; timers fire only
 * through FireNext or AdvanceTo, one at a time, earliest first. Events gather in events_ until
 * TakeEvents empties them.
 */
#include "rules/play_session.h"

#include <algorithm>

#include "rules/game_timers.h"
#include "rules/shooting.h"
#include "rules/walker.h"

namespace game {

// rules_ binds references to clock_, state_, engine_ and events_, which are declared before it and
// so already built.
PlaySession::PlaySession(const PictureList& pictures, int64_t now)
    : clock_(*this, now),
      rules_{state_, engine_, pictures, clock_, events_},
      timer2_(clock_, "Timer2", 1000, true),
      pointdead_(clock_, "pointdead", 250, false) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotBinding& binding = kSlots[slot];
    // Interval 0 for now; PlaceSoldier sets the real delay before enabling it.
    start_timers_[slot] = std::make_unique<TTimer>(clock_, std::string(binding.start_timer), 0, false);
    start_timers_[slot]->SetOnTimer([this, slot] { StartTimerFired(rules_, slot); });
    death_timers_[slot] =
        std::make_unique<TTimer>(clock_, std::string(binding.death_timer), binding.death_interval, false);
    death_timers_[slot]->SetOnTimer([this, slot] { DeathTimerFired(rules_, slot); });
    rules_.start_timers[slot] = start_timers_[slot].get();
    rules_.death_timers[slot] = death_timers_[slot].get();
  }
  rules_.pointdead = &pointdead_;
  timer2_.SetOnTimer([this] { Timer2Fired(rules_, timer2_); });
  pointdead_.SetOnTimer([this] { ShotMarkerExpired(rules_); });
}

PlaySession::~PlaySession() = default;

// The clock never runs back: an earlier `now` leaves the later time in place.
void PlaySession::SetNow(int64_t now) { clock_.now = std::max(clock_.now, now); }

void PlaySession::SetBackground(const PictureItem& picture) {
  background_ = engine_.Create<BackgroundSprite>();
  background_->SetTileMap(1, 1);
  background_->SetFrames(&picture);
  background_->SetLayer(-2);
  background_->Tiled = true;
}

void PlaySession::Restart(int64_t now) {
  SetNow(now);
  // The background is spared, so SetBackground need not be called again.
  for (size_t i = 0; i < engine_.Count(); ++i)
    if (&engine_.At(i) != background_) engine_.At(i).Kill();
  // Drops the slot references, the walk direction and the shot flag.
  state_ = GameState{};
  rules_.running_off = false;
  for (auto& timer : start_timers_) timer->SetEnabled(false);
  for (auto& timer : death_timers_) timer->SetEnabled(false);
  pointdead_.SetEnabled(false);
  // Off then on, so the one-second countdown starts again from now.
  timer2_.SetEnabled(false);
  timer2_.SetEnabled(true);
}

void PlaySession::PlaceSoldier(int slot, const PictureItem& picture, int x, int y, int32_t delay,
                               int64_t now) {
  SetNow(now);
  ImageSprite* walker = CreateWalker(rules_, slot);
  state_.EnemySlots[slot].SlotSprite = walker;
  walker->SetFrames(&picture);
  walker->PosX = x;
  walker->PosY = y;
  walker->Shown = false;
  TTimer& start = *start_timers_[slot];
  // A negative delay wraps: -1 becomes 4,294,967,295 ms.
  start.SetInterval(static_cast<uint32_t>(delay));
  start.SetEnabled(true);
  // The wrapped value goes out too, so a mode's limit sees the same long delay.
  rules_.Emit({.kind = PlayEventKind::kSoldierPlaced,
               .slot = slot,
               .soldier = walker,
               .delay = static_cast<uint32_t>(delay)});
}

void PlaySession::Press(MouseButton button, int x, int y, int64_t now) {
  SetNow(now);
  MouseDownOnPlayfield(rules_, button, x, y);
}

void PlaySession::AdvanceTo(int64_t now) {
  // A fired timer may enable another that is already due, so this loops until none is left.
  while (FireNext(now)) {
  }
}

bool PlaySession::FireNext(int64_t now) {
  SetNow(now);
  TTimer* due = clock_.DueBy(clock_.now);
  if (!due) return false;
  due->Fire(clock_.now);
  return true;
}

void PlaySession::Step() {
  engine_.MoveAll(kMoveCount);
  engine_.SweepDead();
}

void PlaySession::Draw(Surface& surface) { engine_.DrawAll(surface); }

}  // namespace game

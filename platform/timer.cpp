/*
 * Timers add themselves to their clock's list when constructed and remove themselves when
 * destroyed. The clock picks what to fire by scanning that list, and each timer recomputes its
 * countdown whenever a setting changes, telling the clock through TimerChanged.
 */
#include "platform/timer.h"

#include <algorithm>
#include <limits>

namespace game {

int64_t TimerList::NextDue() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  for (const TTimer* t : timers_)
    if (t->Counting()) next = std::min(next, t->Due());
  return next;
}

TTimer* TimerList::DueBy(int64_t now) const {
  TTimer* due = nullptr;
  for (TTimer* t : timers_)
    if (t->Counting() && t->Due() <= now && (!due || t->Due() < due->Due())) due = t;
  return due;
}

TTimer::TTimer(TimerList& clock, std::string name, uint32_t interval, bool enabled)
    : clock_(clock), name_(std::move(name)), enabled_(enabled), interval_(interval) {
  clock_.timers_.push_back(this);
}

TTimer::~TTimer() { std::erase(clock_.timers_, this); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  Update();
}

void TTimer::SetOnTimer(std::function<void()> handler) {
  on_timer_ = std::move(handler);
  Update();
}

void TTimer::RunAt(int64_t due) {
  enabled_ = true;
  counting_ = static_cast<bool>(on_timer_);
  due_ = due;
  clock_.TimerChanged();
}

void TTimer::Update() {
  counting_ = enabled_ && interval_ != 0 && on_timer_;
  // Intervals are milliseconds and due times microseconds: 250 ms makes the timer due 250000 after
  // Now().
  if (counting_) due_ = clock_.Now() + int64_t{interval_} * 1000;
  clock_.TimerChanged();
}

void TTimer::Fire(int64_t now) {
  // Due is set before the handler runs, so a handler that changes the timer overrides it.
  due_ = now + int64_t{interval_} * 1000;
  auto handler = on_timer_;  // the handler may replace itself while it runs
  handler();
}

}  // namespace game

// One-shot and repeating timers on a clock. A timer counts only while it is
// enabled, its interval is not 0 and it has a handler; enabling an enabled
// timer does not restart it; a new interval restarts the countdown. The
// application's loop delivers its timers between frames; a play session keeps
// timers on a clock of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

class TTimer;

// The timers of one clock, in the order they were made.
class TimerList {
 public:
  TimerList() = default;
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;

  // Microseconds.
  virtual int64_t Now() = 0;

  // When the earliest counting timer is due; INT64_MAX when none counts.
  int64_t NextDue() const;
  // The timer to fire next by `now`: the one due earliest, of those due at the
  // same moment the one made first. Null when none is due.
  TTimer* DueBy(int64_t now) const;

 protected:
  ~TimerList() = default;
  // A timer of this clock started, stopped or restarted its countdown.
  virtual void TimerChanged() {}

 private:
  friend class TTimer;
  std::vector<TTimer*> timers_;
};

class TTimer {
 public:
  // Defaults of a new timer: enabled, 1000 ms, no handler.
  TTimer(TimerList& clock, std::string name, uint32_t interval = 1000, bool enabled = true);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  void SetOnTimer(std::function<void()> handler);
  // Enables the timer and makes it due at `due`, whatever its interval: for a
  // timer that stands for the timers of another clock.
  void RunAt(int64_t due);

  // Whether the timer is counting, and when it is due (microseconds).
  bool Counting() const { return counting_; }
  int64_t Due() const { return due_; }

  // Runs the handler. The next firing is one interval after `now`, unless the
  // handler changes the timer.
  void Fire(int64_t now);

 private:
  void Update();  // restarts or stops the countdown after a change

  TimerList& clock_;
  std::string name_;
  bool enabled_;
  uint32_t interval_;
  std::function<void()> on_timer_;
  bool counting_ = false;
  int64_t due_ = 0;
};

}  // namespace game

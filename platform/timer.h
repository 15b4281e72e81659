// One-shot and repeating timers, delivered by the application's loop between
// frames. A timer counts only while it is enabled, its interval is not 0 and
// it has a handler; enabling an enabled timer does not restart it; a new
// interval restarts the countdown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

class Application;

class TTimer {
 public:
  // Defaults of a new timer: enabled, 1000 ms, no handler.
  TTimer(Application& app, std::string name, uint32_t interval = 1000, bool enabled = true);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  void SetOnTimer(std::function<void()> handler);

  // Whether the timer is counting, and when it is due (microseconds).
  bool Counting() const { return counting_; }
  int64_t Due() const { return due_; }

 private:
  friend class Application;
  void Update();  // restarts or stops the countdown after a change
  void Fire(int64_t now);

  Application& app_;
  std::string name_;
  bool enabled_;
  uint32_t interval_;
  std::function<void()> on_timer_;
  bool counting_ = false;
  int64_t due_ = 0;
};

}  // namespace game

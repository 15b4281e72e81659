// When the frame loop takes its steps: 60 a second on a steady grid. A step
// may come up to 2 ms early, so that steps paced by the display's own vertical
// blank are not pushed to the next one by clock jitter; after a long pause (a
// dialog, a message box) a fresh grid starts rather than a burst of steps to
// catch up.
#pragma once

#include <cstdint>

namespace game {

class FramePacer {
 public:
  static constexpr int kStepsPerSecond = 60;

  // The first step is due at `now`.
  void Start(int64_t now) {
    base_ = now;
    steps_ = 0;
  }
  // When the next step may be taken.
  int64_t NextStep() const { return Due() - kEarly; }
  // Whether a step is due at `now`; if it is, it counts as taken.
  bool Take(int64_t now) {
    if (now < NextStep()) return false;
    if (now - Due() > kSecond / kStepsPerSecond) Start(now);
    ++steps_;
    return true;
  }

 private:
  static constexpr int64_t kSecond = 1'000'000;
  static constexpr int64_t kEarly = 2'000;
  int64_t Due() const { return base_ + steps_ * kSecond / kStepsPerSecond; }

  int64_t base_ = 0;   // when the current run of steps began
  int64_t steps_ = 0;  // steps since base_
};

}  // namespace game

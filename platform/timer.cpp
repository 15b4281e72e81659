#include "platform/timer.h"

#include "platform/application.h"

namespace game {

TTimer::TTimer(Application& app, std::string name, uint32_t interval, bool enabled)
    : app_(app), name_(std::move(name)), enabled_(enabled), interval_(interval) {
  app_.AddTimer(this);
}

TTimer::~TTimer() { app_.RemoveTimer(this); }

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

void TTimer::Update() {
  counting_ = enabled_ && interval_ != 0 && on_timer_;
  if (counting_) due_ = app_.Now() + int64_t{interval_} * 1000;
}

void TTimer::Fire(int64_t now) {
  // The next firing is one interval away, unless the handler changes the timer.
  due_ = now + int64_t{interval_} * 1000;
  auto handler = on_timer_;  // the handler may replace itself while it runs
  handler();
}

}  // namespace game

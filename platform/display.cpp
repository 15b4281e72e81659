#include "platform/display.h"

#include <algorithm>
#include <cstdint>

#include "platform/application.h"
#include "platform/error.h"

namespace game {

TDXDraw::TDXDraw(Form& owner, int width, int height) : Control(owner), surface_(width, height) {
  SetBounds(0, 0, width, height);
}

void TDXDraw::Initialize() {
  if (tried_) return;
  tried_ = true;
  std::string error;
  if (!Parent().app().backend().InitDisplay(Parent().Window(), &error)) throw Error(error);
  initialized_ = true;
  if (OnInitialize) OnInitialize();
}

void TDXDraw::FormFirstShown() {
  if (AutoInitialize) Parent().app().Guard([this] { Initialize(); });
}

void TDXDraw::Flip() {
  if (!initialized_) return;
  Parent().app().backend().PresentFrame(Parent().Window(), surface_, BoundsRect());
}

void TDXDraw::SetScale(int scale) {
  scale_ = std::max(scale, 1);
  SetBounds(Left(), Top(), surface_.width() * scale_, surface_.height() * scale_);
}

void TDXDraw::MouseDown(MouseButton button, uint32_t shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(button, shift, (x - Left()) / scale_, (y - Top()) / scale_);
}

// --- TDXTimer ---

namespace {
constexpr int64_t kSecond = 1'000'000;
// A step may come this early, so that steps paced by the display's own
// vertical blank are not pushed to the next one by clock jitter.
constexpr int64_t kEarly = 2'000;
}  // namespace

TDXTimer::TDXTimer(Application& app) : app_(app) {
  app_.AddIdleHandler([this](int64_t& next_due) { return Idle(next_due); });
}

void TDXTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    base_ = last_ = app_.Now();
    steps_ = 0;
  }
}

bool TDXTimer::Idle(int64_t& next_due) {
  if (!enabled_ || !OnTimer) return false;
  const int64_t now = app_.Now();
  int64_t due = base_ + steps_ * kSecond / kStepsPerSecond;
  if (now < due - kEarly) {
    next_due = std::min(next_due, due - kEarly);
    return false;
  }
  // After a long pause (a dialog, a message box) start a fresh run of steps
  // rather than catching up.
  if (now - due > kSecond / kStepsPerSecond) {
    base_ = now;
    steps_ = 0;
  }
  ++steps_;
  const int64_t elapsed_ms = (now - last_) / 1000;
  last_ = now;
  const int64_t lag = std::clamp<int64_t>(elapsed_ms / std::max<uint32_t>(Interval, 1), 1, INT32_MAX);
  OnTimer(static_cast<int>(lag));
  return true;
}

}  // namespace game

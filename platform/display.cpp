/*
 * TDXDraw owns the back surface and makes the display's surfaces once. On each Flip it re-places
 * itself in the window and hands the surface to the backend, and it turns mouse presses into back
 * surface pixels. TDXTimer adds an idle handler to the application that ticks whenever its pacer
 * allows, passing how many intervals went by.
 */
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
  // tried_ is set before InitDisplay, so after a failure (thrown as Error) the display is not
  // tried again and Flip stays a no-op.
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
  Place();  // the window may have changed size since the last frame
  Parent().app().backend().PresentFrame(Parent().Window(), surface_, BoundsRect());
}

void TDXDraw::SetSize(PlayfieldSize size) {
  size_ = size;
  Place();
}

void TDXDraw::Place() {
  int w = 0, h = 0;
  Parent().app().backend().WindowSize(Parent().Window(), w, h);
  const Rect shown = PlacePlayfield(w, h, surface_.width(), surface_.height(), size_);
  const Rect before = BoundsRect();
  // Flip calls this every frame; returning when nothing moved avoids a repaint and a cursor update
  // each time.
  if (shown.left == before.left && shown.top == before.top && shown.right == before.right &&
      shown.bottom == before.bottom)
    return;
  SetBounds(shown.left, shown.top, shown.Width(), shown.Height());
  Parent().UpdateCursor();
}

void TDXDraw::MouseDown(MouseButton button, uint32_t shift, int x, int y) {
  if (!OnMouseDown) return;
  int px = 0, py = 0;
  ShownToPlayfield(BoundsRect(), surface_.width(), surface_.height(), x, y, px, py);
  OnMouseDown(button, shift, px, py);
}

// --- TDXTimer ---

TDXTimer::TDXTimer(Application& app) : app_(app) {
  app_.AddIdleHandler([this](int64_t& next_due) { return Idle(next_due); });
}

void TDXTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    // last_ restarts whenever the timer is enabled, so time spent disabled is not counted as lag.
    last_ = app_.Now();
    pacer_.Start(last_);
  }
}

bool TDXTimer::Idle(int64_t& next_due) {
  if (!enabled_ || !OnTimer) return false;
  const int64_t now = app_.Now();
  if (!pacer_.Take(now)) {
    next_due = std::min(next_due, pacer_.NextStep());
    return false;
  }
  const int64_t elapsed_ms = (now - last_) / 1000;
  last_ = now;
  // Example: Interval 16 with 50 ms since the last tick gives 3; 10 ms gives 0, which is raised to
  // 1; an Interval of 0 counts as 1 ms.
  const int64_t lag = std::clamp<int64_t>(elapsed_ms / std::max<uint32_t>(Interval, 1), 1, INT32_MAX);
  OnTimer(static_cast<int>(lag));
  return true;
}

}  // namespace game

/*
 * Paints and drives a flat glyph button. The mouse handlers set three flags (hot_, down_ and
 * pressing_), each change calls Invalidate, and Paint draws the glyph and a frame from those
 * flags.
 */
#include "platform/speed_button.h"

namespace game {
namespace {

constexpr Pixel kHighlight = Rgb(255, 255, 255);
constexpr Pixel kShadow = Rgb(160, 160, 160);

// A one-pixel frame with the top and left edges in the first colour and the bottom and right in
// the second; swapping the two colours turns raised into sunken.
void FrameRect(Surface& s, const Rect& r, Pixel top_left, Pixel bottom_right) {
  s.FillRect({r.left, r.top, r.right, r.top + 1}, top_left);
  s.FillRect({r.left, r.top, r.left + 1, r.bottom}, top_left);
  s.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
  s.FillRect({r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

}  // namespace

void TSpeedButton::Paint(Surface& canvas) {
  const Rect r = BoundsRect();
  const int shift = down_ ? 1 : 0;
  // The glyph is centred across the button and sits on its bottom edge; for example, a 20-wide
  // glyph in a 30-wide button starts 5 px in, or 6 while pressed.
  const int gx = r.left + (r.Width() - Glyph.width) / 2 + shift;
  const int gy = r.bottom - Glyph.height + shift;
  const Rect area =
      Intersect(Intersect(r, canvas.bounds()), {gx, gy, gx + Glyph.width, gy + Glyph.height});
  // Only glyph pixels inside both the button and the canvas are written.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) canvas.Set(x, y, Glyph.At(x - gx, y - gy));
  if (down_) {
    FrameRect(canvas, r, kShadow, kHighlight);
  } else if (hot_) {
    FrameRect(canvas, r, kHighlight, kShadow);
  }
}

void TSpeedButton::MouseDown(MouseButton button, uint32_t, int, int) {
  if (button != MouseButton::kLeft) return;
  pressing_ = down_ = true;
  Invalidate();
}

void TSpeedButton::MouseUp(MouseButton button, uint32_t, int x, int y) {
  // A release counts only if this button saw the press, and it clicks only when over the button;
  // OnClick runs last, after the state is settled and a repaint is requested.
  if (button != MouseButton::kLeft || !pressing_) return;
  pressing_ = down_ = false;
  hot_ = BoundsRect().Contains(x, y);
  Invalidate();
  if (hot_ && OnClick) OnClick();
}

void TSpeedButton::MouseMove(int x, int y) {
  const bool over = BoundsRect().Contains(x, y);
  // Dragging off a pressed button raises it while pressing_ stays set, so moving back over it
  // presses it again.
  const bool down = pressing_ && over;
  if (over == hot_ && down == down_) return;
  hot_ = over;
  down_ = down;
  Invalidate();
}

void TSpeedButton::MouseLeave() {
  if (!hot_ && !down_) return;
  hot_ = false;
  down_ = false;
  Invalidate();
}

}  // namespace game

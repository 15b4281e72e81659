// A flat picture button: no frame at rest, a thin raised frame while the
// mouse is over it, sunken with its picture shifted by a pixel while pressed.
// It clicks when released over itself.
#pragma once

#include <functional>

#include "platform/bmp.h"
#include "platform/form.h"

namespace game {

class TSpeedButton : public Control {
 public:
  explicit TSpeedButton(Form& owner) : Control(owner) {}

  // Drawn at the bottom of the button, centred across it.
  Image Glyph;
  std::function<void()> OnClick;

  bool Hot() const { return hot_; }
  bool Down() const { return down_; }

  void Paint(Surface& canvas) override;
  bool WantsMouse() const override { return true; }
  void MouseDown(MouseButton button, uint32_t shift, int x, int y) override;
  void MouseUp(MouseButton button, uint32_t shift, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseLeave() override;

 private:
  bool hot_ = false;
  bool down_ = false;      // pressed and the mouse still over it
  bool pressing_ = false;  // pressed, wherever the mouse is now
};

}  // namespace game

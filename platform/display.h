// The display: an 800 by 600 back surface on the main form, composed every
// frame and presented once per frame step; and the frame timer that drives it
// from the application's idle time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/form.h"
#include "platform/frame_pacer.h"
#include "platform/playfield_fit.h"
#include "platform/surface.h"

namespace game {

class Application;

class TDXDraw : public Control {
 public:
  TDXDraw(Form& owner, int width, int height);

  // The back surface, on which a frame is composed.
  Surface& BackSurface() { return surface_; }
  int SurfaceWidth() const { return surface_.width(); }
  int SurfaceHeight() const { return surface_.height(); }

  bool AutoInitialize = true;
  std::function<void()> OnInitialize;
  // A press on the display, in back surface pixels.
  std::function<void(MouseButton button, uint32_t shift, int x, int y)> OnMouseDown;

  bool Initialized() const { return initialized_; }
  // Makes the display's surfaces; raises an error when it cannot. Runs once.
  void Initialize();
  // Presents the back surface on the screen, waiting for the vertical blank.
  void Flip();
  void FillSurface(Pixel colour) { surface_.Fill(colour); }

  // Colour tables (blue, green, red, reserved); they matter only on 256-colour
  // displays, which this game does not drive, so they are kept and not applied.
  uint8_t ColorTable[1024] = {};
  uint8_t DefColorTable[1024] = {};
  void ApplyImagePalette() {}

  // How the playfield sits on the screen. Its bounds follow the choice and
  // the window's size, and the cross-hair follows its bounds.
  PlayfieldSize Size() const { return size_; }
  void SetSize(PlayfieldSize size);
  // Places the playfield for the window's present size.
  void Place();

  void Paint(Surface&) override {}  // the frame is presented over the form, not painted on it
  void FormFirstShown() override;
  bool CrossCursor() const override { return true; }
  bool WantsMouse() const override { return true; }
  void MouseDown(MouseButton button, uint32_t shift, int x, int y) override;

 private:
  Surface surface_;
  bool initialized_ = false;
  bool tried_ = false;
  PlayfieldSize size_ = PlayfieldSize::kOneToOne;
};

// Ticks from the application's idle time, as fast as frames may run: never
// more than 60 times a second, so the game keeps its speed on fast displays.
class TDXTimer {
 public:
  explicit TDXTimer(Application& app);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval = 0;
  std::function<void(int lag_count)> OnTimer;

 private:
  bool Idle(int64_t& next_due);

  Application& app_;
  bool enabled_ = false;
  FramePacer pacer_;
  int64_t last_ = 0;
};

}  // namespace game

// Forms (top-level windows covering the desktop) and the controls on them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/event.h"
#include "platform/surface.h"

namespace game {

class Application;
class Form;

// A control without a window of its own: it paints on its form's canvas.
class Control {
 public:
  explicit Control(Form& parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& Parent() const { return parent_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Asks for a repaint of the form before the next frame.
  void Invalidate();
  // Paints the control onto its form's canvas; its own area is BoundsRect().
  virtual void Paint(Surface& canvas) = 0;

  // Runs once, the first time the form is shown.
  virtual void FormFirstShown() {}
  // Whether the cross-hair cursor shows over this control.
  virtual bool CrossCursor() const { return false; }

  // Mouse input in form pixels. A control that ignores the mouse lets it
  // through to what lies beneath.
  virtual bool WantsMouse() const { return false; }
  virtual void MouseDown(MouseButton, uint32_t /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(MouseButton, uint32_t /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void MouseWheel(int /*notches*/, uint32_t /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseLeave() {}

 private:
  Form& parent_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

// A menu item; only its shortcut matters to this game.
struct MenuItem {
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
  uint32_t ShortCut = 0;  // virtual-key code + 0x2000 Shift + 0x4000 Ctrl + 0x8000 Alt
  std::function<void()> OnClick;
  std::vector<MenuItem*> Items;
};

struct MainMenu {
  std::vector<MenuItem*> Items;
  // Depth first, in menu order, visible or not. Clicks only an item that is
  // enabled along with all items above it. Returns whether one was found.
  bool IsShortCut(uint32_t shortcut) const;
};

// The shortcut value of a key with its modifiers.
uint32_t ShortCutOf(int key, uint32_t shift);

class Form {
 public:
  Form(Application& app, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& app() const { return app_; }
  const std::string& Name() const { return name_; }
  WindowId Window() const { return window_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Makes the form visible and brings it to the front.
  void Show();
  void Hide() { SetVisible(false); }

  Pixel Color = Rgb(240, 240, 240);
  CursorShape Cursor = CursorShape::kArrow;
  MainMenu* Menu = nullptr;
  // Runs when the window manager asks the form's window to close.
  std::function<void()> OnClose;

  void Invalidate() { needs_paint_ = true; }
  bool NeedsPaint() const { return needs_paint_; }
  // Paints the form and its controls and hands the picture to the window.
  void PaintNow();
  const Surface& Canvas() const { return canvas_; }
  int ClientWidth() const;
  int ClientHeight() const;

  // A control moved, changed size, or was shown or hidden: the form is
  // painted again, and the cross-hair area is the cross-hair control's
  // rectangle from now on.
  void ControlsChanged();

  void AddControl(Control* control) { controls_.push_back(control); }
  void RemoveControl(Control* control);
  const std::vector<Control*>& Controls() const { return controls_; }

  // Input delivered by the application.
  virtual void HandleMouse(const Event& event);
  // A key that the form's menu did not take. Returns whether the form took
  // it; keys it leaves go on to the main form's menu.
  virtual bool KeyDown(int /*key*/, uint32_t /*shift*/) { return false; }
  // Hands the window its cursor: the form's own, and the cross-hair over the
  // visible control that asks for it, at its rectangle on screen. A control
  // that moves calls it.
  void UpdateCursor();

 private:
  Control* ControlAt(int x, int y) const;

  Application& app_;
  std::string name_;
  WindowId window_ = 0;
  bool visible_ = false;
  bool shown_once_ = false;
  bool needs_paint_ = true;
  Surface canvas_;
  std::vector<Control*> controls_;
  Control* mouse_over_ = nullptr;
  Control* mouse_capture_ = nullptr;
};

}  // namespace game

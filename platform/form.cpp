/*
 * Controls register with their form when made and unregister when destroyed; moving, resizing or
 * hiding one marks the form for repainting and resets its cursor. A form owns a backend window
 * from construction to destruction. It paints its colour and then each visible control, in the
 * order they were added, onto a canvas it hands to the window. Mouse input goes to the topmost
 * control that wants it, or to the control holding the capture since a press, and menu shortcuts
 * are looked up depth first through the item tree.
 */
#include "platform/form.h"

#include <algorithm>

#include "platform/application.h"

namespace game {

// --- Control ---

Control::Control(Form& parent) : parent_(parent) { parent_.AddControl(this); }

// Removing a control also clears the form's hover and capture pointers, so no event reaches a
// destroyed control.
Control::~Control() { parent_.RemoveControl(this); }

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  parent_.ControlsChanged();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  parent_.ControlsChanged();
}

void Control::Invalidate() { parent_.Invalidate(); }

// --- Menus ---

uint32_t ShortCutOf(int key, uint32_t shift) {
  // Example: Ctrl+S is 0x53 + 0x4000 = 0x4053.
  uint32_t value = static_cast<uint32_t>(key) & 0xFF;
  if (shift & kShift) value += 0x2000;
  if (shift & kCtrl) value += 0x4000;
  if (shift & kAlt) value += 0x8000;
  return value;
}

namespace {

// Returns the item with that shortcut, depth first; `enabled` tells whether it
// and every item above it are enabled.
MenuItem* FindShortCut(const std::vector<MenuItem*>& items, uint32_t shortcut, bool& enabled) {
  for (MenuItem* item : items) {
    if (item->ShortCut == shortcut) {
      enabled = item->Enabled;
      return item;
    }
    bool inner_enabled = true;
    if (MenuItem* found = FindShortCut(item->Items, shortcut, inner_enabled)) {
      // An item counts as enabled only if every menu above it is enabled too, so an enabled item
      // under a disabled menu reports false.
      enabled = item->Enabled && inner_enabled;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

bool MainMenu::IsShortCut(uint32_t shortcut) const {
  // Items with no shortcut hold 0, so 0 must never match one.
  if (shortcut == 0) return false;
  bool enabled = true;
  MenuItem* item = FindShortCut(Items, shortcut, enabled);
  if (!item) return false;
  // A found but disabled item still returns true, so the key is taken and does nothing.
  if (enabled && item->OnClick) item->OnClick();
  return true;
}

// --- Form ---

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {
  window_ = app_.backend().CreateWindow(app_.Title());
  app_.AddForm(this);
}

Form::~Form() {
  app_.RemoveForm(this);
  app_.backend().DestroyWindow(window_);
}

void Form::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  app_.backend().ShowWindow(window_, visible);
  if (visible) {
    Invalidate();
    UpdateCursor();
    app_.NoteActive(this);
    if (!shown_once_) {
      shown_once_ = true;
      // This loops over a copy, since a control's FormFirstShown may add or remove controls.
      for (Control* c : std::vector<Control*>(controls_)) c->FormFirstShown();
    }
  }
}

void Form::Show() {
  SetVisible(true);
  // When the form is already visible, SetVisible returns at once, so Show still raises the window
  // and notes the form as active.
  app_.backend().RaiseWindow(window_);
  app_.NoteActive(this);
}

int Form::ClientWidth() const {
  int w = 0, h = 0;
  app_.backend().WindowSize(window_, w, h);
  return w;
}

int Form::ClientHeight() const {
  int w = 0, h = 0;
  app_.backend().WindowSize(window_, w, h);
  return h;
}

void Form::ControlsChanged() {
  Invalidate();
  UpdateCursor();
}

void Form::UpdateCursor() {
  std::optional<Rect> cross;
  for (Control* c : controls_)
    if (c->Visible() && c->CrossCursor()) cross = c->BoundsRect();
  app_.backend().SetCursor(window_, Cursor, cross);
}

void Form::PaintNow() {
  needs_paint_ = false;
  canvas_.Resize(ClientWidth(), ClientHeight());
  canvas_.Fill(Color);
  for (Control* c : controls_)
    if (c->Visible()) c->Paint(canvas_);
  app_.backend().SetWindowContent(window_, canvas_);
}

void Form::RemoveControl(Control* control) {
  std::erase(controls_, control);
  if (mouse_over_ == control) mouse_over_ = nullptr;
  if (mouse_capture_ == control) mouse_capture_ = nullptr;
}

Control* Form::ControlAt(int x, int y) const {
  // The control painted last lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->Visible() && (*it)->WantsMouse() && (*it)->BoundsRect().Contains(x, y)) return *it;
  return nullptr;
}

void Form::HandleMouse(const Event& e) {
  // After a press, the captured control receives moves and the release even when the pointer is
  // outside its bounds.
  Control* target = mouse_capture_ ? mouse_capture_ : ControlAt(e.x, e.y);
  if (e.type == EventType::kMouseMove || e.type == EventType::kMouseDown) {
    Control* over = ControlAt(e.x, e.y);
    if (over != mouse_over_) {
      if (mouse_over_) mouse_over_->MouseLeave();
      mouse_over_ = over;
    }
  }
  if (!target) return;
  switch (e.type) {
    case EventType::kMouseDown:
      mouse_capture_ = target;
      target->MouseDown(e.button, e.shift, e.x, e.y);
      break;
    case EventType::kMouseUp:
      mouse_capture_ = nullptr;
      target->MouseUp(e.button, e.shift, e.x, e.y);
      break;
    case EventType::kMouseMove:
      target->MouseMove(e.x, e.y);
      break;
    case EventType::kMouseWheel:
      // The wheel goes to the control under the pointer, not to the captured one.
      if (Control* under = ControlAt(e.x, e.y)) under->MouseWheel(e.wheel, e.shift, e.x, e.y);
      break;
    default:
      break;
  }
}

}  // namespace game

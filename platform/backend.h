// The seam between the game and the outside world: clock, windows,
// presentation, input, sound device, dialogs. The SDL backend drives the real
// game; the headless backend drives tests on a virtual clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/surface.h"

namespace game {

struct Wave;

// One playable copy of a sound.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  virtual void Play() = 0;  // stops, rewinds and plays once
  virtual bool Playing() const = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool Initialized() const = 0;
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const Wave& wave, int item_index) = 0;
};

enum class CursorShape { kArrow, kHandPoint, kCross };

struct OpenDialogRequest {
  std::string title;
  std::string filter_pattern;  // "*.csh"
  std::string default_ext;     // "csh"
  std::string initial_dir;
  std::string file_name;       // the previous choice
  // The system's handle of the window the dialog belongs to (an X11 window
  // id, a HWND); 0 for none. The backend fills it in.
  uint64_t owner_window = 0;
  // The save mode: any name is accepted, one that exists or a new one.
  bool save = false;
  bool confirm_overwrite = false;  // in the save mode: asks before a file that exists is chosen
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Monotonic microseconds.
  virtual int64_t Now() = 0;
  // Takes the next pending event, without waiting.
  virtual bool PollEvent(Event& event) = 0;
  // Waits until an event is pending or the clock reaches `until` (microseconds).
  virtual void WaitUntil(int64_t until) = 0;

  // Raises an error when the window cannot be made.
  virtual WindowId CreateWindow(const std::string& title) = 0;
  virtual void DestroyWindow(WindowId id) = 0;
  virtual void ShowWindow(WindowId id, bool visible) = 0;
  virtual void RaiseWindow(WindowId id) = 0;
  virtual void RestoreWindow(WindowId id) = 0;
  virtual void MinimizeWindow(WindowId id) = 0;
  virtual bool IsMinimized(WindowId id) = 0;
  // The window covers the desktop; this is its size in pixels.
  virtual void WindowSize(WindowId id, int& width, int& height) = 0;
  // The size the form is laid out for. Where every form has a picture of
  // its own size (the page) the form gets it; a window that covers the
  // desktop keeps its size.
  virtual void SetLayoutSize(WindowId /*id*/, int /*width*/, int /*height*/) {}
  virtual void SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) = 0;

  // The form's painted picture, shown until the next call.
  virtual void SetWindowContent(WindowId id, const Surface& content) = 0;
  // Shows `frame` over the window's content, stretched to `dest`, and
  // presents the window, waiting for the vertical blank.
  virtual void PresentFrame(WindowId id, const Surface& frame, Rect dest) = 0;
  // Creates the display's surfaces for the window; false with a reason when it cannot.
  virtual bool InitDisplay(WindowId id, std::string* error) = 0;

  virtual AudioDevice& Audio() = 0;

  // Puts text on the system's clipboard; false where there is none.
  virtual bool SetClipboardText(const std::string& /*text*/) { return false; }

  // Shows the game's error report and waits until the player closes it; the
  // game's loop stands still meanwhile.
  virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;
  // Shows the error report beside the game's loop, which Application::RunModal
  // keeps running (timers fire, frames pause) until PollErrorBox says it is
  // closed. False when it cannot be shown that way here; ShowErrorBox then.
  virtual bool StartErrorBox(const std::string& /*title*/, const std::string& /*text*/) { return false; }
  // True once the report StartErrorBox showed is closed.
  virtual bool PollErrorBox() { return true; }

  // Starts the open dialog; Application::RunModal polls it.
  // Returns false when no dialog can be shown, with the reason.
  virtual bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) = 0;
  // While the dialog runs: nullopt. Once it has closed: the chosen path, or "" when cancelled.
  virtual std::optional<std::string> PollOpenDialog() = 0;
};

}  // namespace game

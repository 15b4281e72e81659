// A backend without a display, for tests: a virtual clock, a virtual vertical
// blank, scripted input, and records of what was shown and played.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace game {

class HeadlessBackend : public Backend, public AudioDevice {
 public:
  explicit HeadlessBackend(int refresh_hz = 60, int desktop_width = 1024, int desktop_height = 768);

  // --- Clock ---
  int64_t Now() override { return now_; }
  // Waits never go past this point; tests move it forward as they run.
  void SetHorizon(int64_t t) { horizon_ = t; }
  void SetRefreshRate(int hz) { refresh_hz_ = hz; }

  // --- Script ---
  // Queues an event, delivered once the clock reaches `at`.
  void Post(const Event& event, int64_t at = 0);
  bool PollEvent(Event& event) override;
  void WaitUntil(int64_t until) override;

  // --- Windows ---
  struct Window {
    std::string title;
    bool visible = false;
    bool minimized = false;
    bool display = false;  // the display's surfaces exist
    int raised = 0;        // stacking: higher is further in front
    Surface content;
    Surface frame;
    Rect frame_dest;
    int presents = 0;
    CursorShape cursor = CursorShape::kArrow;
    std::optional<Rect> cross_area;
  };
  WindowId CreateWindow(const std::string& title) override;
  void DestroyWindow(WindowId id) override;
  void ShowWindow(WindowId id, bool visible) override;
  void RaiseWindow(WindowId id) override;
  void RestoreWindow(WindowId id) override;
  void MinimizeWindow(WindowId id) override;
  bool IsMinimized(WindowId id) override;
  void WindowSize(WindowId id, int& width, int& height) override;
  void SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) override;
  void SetWindowContent(WindowId id, const Surface& content) override;
  void PresentFrame(WindowId id, const Surface& frame, Rect dest) override;
  bool InitDisplay(WindowId id, std::string* error) override;

  const Window& WindowState(WindowId id) const { return windows_.at(id); }
  // The visible window furthest in front, 0 when none is visible.
  WindowId FrontWindow() const;
  // What the window shows: its content with the last frame over it.
  Surface Screenshot(WindowId id) const;
  // Whether presented frames are kept for Screenshot and Window::frame (they
  // are by default); a run that reads no pixels saves the copying.
  void KeepFrames(bool keep) { keep_frames_ = keep; }
  // Makes the window creation number `nth` from now (1: the next) raise this reason.
  void FailWindowCreation(int nth, std::string reason) {
    window_failure_at_ = nth;
    window_failure_ = std::move(reason);
  }
  // Fails the next display initialisation with this reason.
  void FailDisplay(std::string reason) { display_failure_ = std::move(reason); }

  // --- Sound ---
  AudioDevice& Audio() override { return *this; }
  bool SetClipboardText(const std::string& text) override {
    clipboard_ = text;
    return true;
  }
  const std::string& Clipboard() const { return clipboard_; }
  bool Initialized() const override { return audio_ok_; }
  std::unique_ptr<SoundBuffer> CreateBuffer(const Wave& wave, int item_index) override;
  void SetAudioAvailable(bool ok) { audio_ok_ = ok; }
  struct SoundStart {
    int64_t at;
    int item;
    int copy;  // which copy of the item played it
  };
  const std::vector<SoundStart>& SoundStarts() const { return sound_starts_; }
  int SoundCopies() const { return next_copy_; }

  // --- Dialogs ---
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  bool StartErrorBox(const std::string& title, const std::string& text) override;
  bool PollErrorBox() override;
  // Each report stays open this long (microseconds); 0 by default. While a
  // report shown by StartErrorBox is open, time goes on; one shown by
  // ShowErrorBox holds everything still for that long.
  void SetReportDelay(int64_t delay) { report_delay_ = delay; }
  // Whether reports can be shown beside the loop (StartErrorBox); true by default.
  void SetReportsBesideLoop(bool beside) { report_beside_loop_ = beside; }
  struct Report {
    std::string title, text;
  };
  const std::vector<Report>& ErrorReports() const { return reports_; }

  // Answers of the open dialog, in order: a path, "" for cancel, or nullopt
  // for "no dialog program". The dialog stays open `delay` microseconds.
  void ScriptDialog(std::optional<std::string> answer, int64_t delay = 0);
  bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) override;
  std::optional<std::string> PollOpenDialog() override;
  const std::vector<OpenDialogRequest>& DialogRequests() const { return dialog_requests_; }

 private:
  friend class HeadlessSound;
  int64_t now_ = 0;
  int64_t horizon_ = 0;
  int refresh_hz_;
  int desktop_width_, desktop_height_;
  std::multimap<int64_t, Event> script_;
  std::map<WindowId, Window> windows_;
  WindowId next_window_ = 1;
  int next_raise_ = 1;
  std::string display_failure_;
  bool keep_frames_ = true;
  int window_failure_at_ = 0;
  std::string window_failure_;
  bool audio_ok_ = true;
  std::vector<SoundStart> sound_starts_;
  int next_copy_ = 0;
  std::vector<Report> reports_;
  int64_t report_delay_ = 0;
  bool report_beside_loop_ = true;
  std::vector<int64_t> report_closes_;  // of the open reports, the latest last
  struct DialogAnswer {
    std::optional<std::string> answer;
    int64_t delay;
  };
  std::deque<DialogAnswer> dialog_script_;
  std::vector<OpenDialogRequest> dialog_requests_;
  std::optional<DialogAnswer> open_dialog_;
  int64_t dialog_closes_ = 0;
  std::string clipboard_;
};

}  // namespace game

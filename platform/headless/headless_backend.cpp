/*
 * Stands in for a real platform in tests. One virtual clock in microseconds, now_, moves only
 * through waits, presents and blocking reports, and scripted events, dialog and report closes and
 * sound lengths are all measured against it. Windows are plain records that tests read back. Sound
 * buffers keep a reference to the backend so that they can read its clock.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/playfield_fit.h"
#include "platform/error.h"
#include "platform/wav.h"

namespace game {

HeadlessBackend::HeadlessBackend(int refresh_hz, int desktop_width, int desktop_height)
    : refresh_hz_(refresh_hz), desktop_width_(desktop_width), desktop_height_(desktop_height) {}

// Equal times keep the order posted, since a multimap inserts equal keys after the ones already
// there.
void HeadlessBackend::Post(const Event& event, int64_t at) { script_.emplace(at, event); }

bool HeadlessBackend::PollEvent(Event& event) {
  // Only the earliest event is looked at. One due after the clock stays queued, and polling never
  // moves time.
  if (script_.empty() || script_.begin()->first > now_) return false;
  event = script_.begin()->second;
  script_.erase(script_.begin());
  return true;
}

void HeadlessBackend::WaitUntil(int64_t until) {
  // The wait stops at the first thing due. The horizon applies only when no dialog or report is
  // open, so an open dialog's delay can carry the clock past it.
  if (!script_.empty()) until = std::min(until, script_.begin()->first);
  // An open dialog runs its own loop: time goes on until the player answers.
  // So does an open report.
  if (open_dialog_) until = std::min(until, dialog_closes_);
  else if (!report_closes_.empty()) until = std::min(until, report_closes_.back());
  else until = std::min(until, horizon_);
  // The clock never runs backwards: a target already past leaves now_ as it is.
  now_ = std::max(now_, until);
}

WindowId HeadlessBackend::CreateWindow(const std::string& title) {
  // Only the nth call throws, and it takes no id; the countdown then stays 0 and later creations
  // succeed.
  if (window_failure_at_ > 0 && --window_failure_at_ == 0) throw Error(window_failure_);
  const WindowId id = next_window_++;
  windows_[id].title = title;
  return id;
}

void HeadlessBackend::DestroyWindow(WindowId id) { windows_.erase(id); }

void HeadlessBackend::ShowWindow(WindowId id, bool visible) { windows_.at(id).visible = visible; }

void HeadlessBackend::RaiseWindow(WindowId id) {
  Window& w = windows_.at(id);
  // A hidden window keeps its old place; each raise of a visible one gives it a higher number than
  // any before.
  if (w.visible) w.raised = next_raise_++;
}

void HeadlessBackend::RestoreWindow(WindowId id) { windows_.at(id).minimized = false; }

void HeadlessBackend::MinimizeWindow(WindowId id) { windows_.at(id).minimized = true; }

bool HeadlessBackend::IsMinimized(WindowId id) { return windows_.at(id).minimized; }

// The id is ignored: every window reports the desktop size.
void HeadlessBackend::WindowSize(WindowId, int& width, int& height) {
  width = desktop_width_;
  height = desktop_height_;
}

void HeadlessBackend::SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) {
  windows_.at(id).cursor = outside;
  windows_.at(id).cross_area = cross_area;
}

void HeadlessBackend::SetWindowContent(WindowId id, const Surface& content) {
  windows_.at(id).content = content;
}

void HeadlessBackend::PresentFrame(WindowId id, const Surface& frame, Rect dest) {
  Window& w = windows_.at(id);
  if (keep_frames_) w.frame = frame;
  w.frame_dest = dest;
  ++w.presents;
  // Wait for the next vertical blank.
  const int64_t period_num = 1'000'000;
  // k indexes the next blank strictly after now_, and its time is rounded up. At 60 Hz, now_ 0
  // gives 16667 and 16667 gives 33334, so every present advances the clock.
  const int64_t k = now_ * refresh_hz_ / period_num + 1;
  now_ = std::max(now_, (k * period_num + refresh_hz_ - 1) / refresh_hz_);
}

bool HeadlessBackend::InitDisplay(WindowId id, std::string* error) {
  if (!display_failure_.empty()) {
    *error = display_failure_;
    // One-shot: cleared so that the next initialisation succeeds.
    display_failure_.clear();
    return false;
  }
  windows_.at(id).display = true;
  return true;
}

WindowId HeadlessBackend::FrontWindow() const {
  WindowId front = 0;
  // Starting below 0 lets a visible window that was never raised (raised 0) win. On a tie the
  // lowest id stays, since only a strictly higher number replaces it.
  int best = -1;
  for (const auto& [id, w] : windows_)
    if (w.visible && !w.minimized && w.raised > best) {
      best = w.raised;
      front = id;
    }
  return front;
}

Surface HeadlessBackend::Screenshot(WindowId id) const {
  const Window& w = windows_.at(id);
  Surface shot = w.content;
  if (shot.width() == 0) shot = Surface(desktop_width_, desktop_height_);
  // With no present, or with frames not kept (the frame stays empty), only the content shows.
  if (w.presents == 0 || w.frame.width() == 0) return shot;
  // Each screen pixel shows the playfield pixel that the mouse maps it to.
  for (int sy = std::max(0, w.frame_dest.top); sy < std::min(shot.height(), w.frame_dest.bottom);
       ++sy)
    for (int sx = std::max(0, w.frame_dest.left); sx < std::min(shot.width(), w.frame_dest.right);
         ++sx) {
      int px = 0, py = 0;
      ShownToPlayfield(w.frame_dest, w.frame.width(), w.frame.height(), sx, sy, px, py);
      shot.Set(sx, sy, w.frame.At(px, py));
    }
  return shot;
}

// --- Sound ---

class HeadlessSound : public SoundBuffer {
 public:
  HeadlessSound(HeadlessBackend& backend, int item, int copy, int64_t length)
      : backend_(backend), item_(item), copy_(copy), length_(length) {}
  void Play() override {
    started_ = backend_.now_;
    backend_.sound_starts_.push_back({started_, item_, copy_});
  }
  // True only after Play, and until length_ microseconds of virtual time have passed; playing
  // again restarts it.
  bool Playing() const override { return started_ >= 0 && backend_.now_ < started_ + length_; }

 private:
  HeadlessBackend& backend_;
  int item_, copy_;
  int64_t length_;
  int64_t started_ = -1;
};

std::unique_ptr<SoundBuffer> HeadlessBackend::CreateBuffer(const Wave& wave, int item_index) {
  // At least 1 byte, so a bad header cannot divide by zero. For example, 176400 bytes of 44100 Hz
  // stereo 16-bit give 4-byte frames, 44100 frames and 1000000 microseconds.
  const int64_t frame_bytes = std::max(1, wave.channels * wave.bits_per_sample / 8);
  const int64_t frames = static_cast<int64_t>(wave.data.size()) / frame_bytes;
  const int64_t length = frames * 1'000'000 / std::max(1, wave.sample_rate);
  return std::make_unique<HeadlessSound>(*this, item_index, next_copy_++, length);
}

// --- Dialogs ---

void HeadlessBackend::ShowErrorBox(const std::string& title, const std::string& text) {
  // The clock jumps by the whole delay at once, so no event or frame falls inside it.
  reports_.push_back({title, text});
  // The player reads it; nothing else runs meanwhile.
  now_ += report_delay_;
}

bool HeadlessBackend::StartErrorBox(const std::string& title, const std::string& text) {
  if (!report_beside_loop_) return false;
  reports_.push_back({title, text});
  report_closes_.push_back(now_ + report_delay_);
  return true;
}

bool HeadlessBackend::PollErrorBox() {
  // Reports opened while another was open close first, as nested boxes do.
  if (report_closes_.empty() || now_ < report_closes_.back()) return report_closes_.empty();
  // Each poll closes only the newest report. The caller polls until the stack is empty, which also
  // answers true.
  report_closes_.pop_back();
  return true;
}

void HeadlessBackend::ScriptDialog(std::optional<std::string> answer, int64_t delay) {
  dialog_script_.push_back({std::move(answer), delay});
}

bool HeadlessBackend::StartOpenDialog(const OpenDialogRequest& request, std::string* error) {
  dialog_requests_.push_back(request);
  DialogAnswer next{std::string(), 0};  // unscripted: the player cancels
  if (!dialog_script_.empty()) {
    next = dialog_script_.front();
    dialog_script_.pop_front();
  }
  // Only a scripted nullopt fails; "" opens a dialog that answers cancel after its delay.
  if (!next.answer) {
    *error = "No file dialog program was found; install zenity";
    return false;
  }
  open_dialog_ = next;
  dialog_closes_ = now_ + next.delay;
  return true;
}

std::optional<std::string> HeadlessBackend::PollOpenDialog() {
  // Nothing comes before the close time; then the answer is given once and the dialog is gone.
  if (!open_dialog_ || now_ < dialog_closes_) return std::nullopt;
  auto answer = open_dialog_->answer;
  open_dialog_.reset();
  return answer;
}

}  // namespace game

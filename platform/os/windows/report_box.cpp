// The error report on Windows: the system's message box, on a thread of its
// own so that the game's loop goes on firing its timers while it is open. As
// with the file dialog, it is owned by the game's window, which takes no
// input meanwhile and gets the keyboard back as the box closes.
#include "platform/os/report_box.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/os/windows/wide.h"

namespace game {
namespace {

class MessageBoxReport final : public ReportBox {
 public:
  MessageBoxReport() = default;
  ~MessageBoxReport() override {
    if (!thread_.joinable()) return;
    // A report still open when the game ends is closed with it.
    for (int i = 0; i < 200 && !done_->load(); ++i) {
      if (const DWORD id = thread_id_->load()) EnumThreadWindows(id, Close, 0);
      Sleep(10);
    }
    if (done_->load()) thread_.join();
    else thread_.detach();
  }
  MessageBoxReport(const MessageBoxReport&) = delete;
  MessageBoxReport& operator=(const MessageBoxReport&) = delete;

  bool Start(const std::string& title, const std::string& text, uint64_t owner_window) override {
    if (thread_.joinable()) return false;
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(owner_window));
    if (owner && !IsWindow(owner)) owner = nullptr;
    try {
      thread_ = std::thread([done = done_, id = thread_id_, owner, title = Widen(title),
                             text = Widen(text)] {
        id->store(GetCurrentThreadId());
        MessageBoxW(owner, text.c_str(), title.c_str(),
                    MB_OK | MB_ICONERROR | (owner ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND);
        done->store(true);
        // Wakes the game's loop, so it sees the box closed at once.
        if (owner) PostMessageW(owner, WM_NULL, 0, 0);
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  bool Poll() override {
    if (!thread_.joinable()) return true;
    if (!done_->load()) return false;
    thread_.join();
    return true;
  }

 private:
  static BOOL CALLBACK Close(HWND window, LPARAM) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
  }

  // Shared with the thread, which may outlive the box when the game ends.
  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<DWORD>> thread_id_ = std::make_shared<std::atomic<DWORD>>(0);
  std::thread thread_;
};

}  // namespace

std::unique_ptr<ReportBox> CreateReportBox() {
  return std::make_unique<MessageBoxReport>();
}

}  // namespace game

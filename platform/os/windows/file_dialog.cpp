// The file dialog on Windows: the system's own (GetOpenFileNameW, and
// GetSaveFileNameW in the save mode), owned by the game's window. It runs on
// a thread of its own: GetOpenFileNameW only returns when the player is done,
// and meanwhile the game's loop must go on firing its timers, as it does with
// the dialog program on other systems. Poll hands over the answer.
#include "platform/os/file_dialog.h"

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/os/windows/wide.h"

namespace game {
namespace {

// What the dialog thread and the game share; it lives as long as the longer of the two.
struct DialogRun {
  std::atomic<bool> done{false};
  std::atomic<DWORD> thread_id{0};
  std::string answer;  // written by the dialog thread before `done`
};

struct DialogText {
  HWND owner = nullptr;
  std::wstring title, filter, initial_dir, default_ext, file_name;
  bool save = false, confirm_overwrite = false;
};

// "*.csh" first, then every file, as on the other systems.
std::wstring FilterOf(const std::string& pattern) {
  std::wstring filter;
  auto add = [&filter](const std::wstring& text) {
    filter += text;
    filter.push_back(L'\0');
  };
  if (!pattern.empty()) {
    add(Widen(pattern));
    add(Widen(pattern));
  }
  add(L"All files");
  add(L"*.*");
  filter.push_back(L'\0');
  return filter;
}

void ShowDialog(const std::shared_ptr<DialogRun>& run, const DialogText& text) {
  run->thread_id = GetCurrentThreadId();
  // The dialog's folder views are COM objects of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::wstring file = text.file_name;
  file.resize(32768, L'\0');
  // Owned by the game's window, which takes no input while the dialog is
  // open. Closing, the dialog gives the window its input back before it
  // hides, so that the system (or a window manager) hands the keyboard
  // straight back to the game. The two threads' input is tied together
  // meanwhile: the dialog's keys wait at most one frame of the game's loop.
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = text.owner;
  ofn.lpstrFilter = text.filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = text.initial_dir.empty() ? nullptr : text.initial_dir.c_str();
  ofn.lpstrTitle = text.title.c_str();
  ofn.lpstrDefExt = text.default_ext.empty() ? nullptr : text.default_ext.c_str();
  // The game's working folder stays where it was: the dialog runs beside it.
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // The save mode takes a new name too, and asks before one that exists when told to.
  if (!text.save) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (text.save && text.confirm_overwrite) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (text.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)) run->answer = Narrow(file.c_str());
  if (SUCCEEDED(com)) CoUninitialize();
  run->done = true;
  // Wakes the game's loop, so it sees the answer at once.
  if (text.owner) PostMessageW(text.owner, WM_NULL, 0, 0);
}

BOOL CALLBACK CancelWindow(HWND window, LPARAM) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

class WindowsFileDialog final : public FileDialog {
 public:
  WindowsFileDialog() = default;
  ~WindowsFileDialog() override { Close(); }
  WindowsFileDialog(const WindowsFileDialog&) = delete;
  WindowsFileDialog& operator=(const WindowsFileDialog&) = delete;

  bool Start(const OpenDialogRequest& request, std::string* error) override {
    if (thread_.joinable()) {
      *error = "The file dialog is already open";
      return false;
    }
    DialogText text;
    const HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.owner_window));
    text.owner = owner && IsWindow(owner) ? owner : nullptr;
    text.title = Widen(request.title);
    text.filter = FilterOf(request.filter_pattern);
    text.initial_dir = Widen(request.initial_dir);
    for (wchar_t& c : text.initial_dir)
      if (c == L'/') c = L'\\';
    text.default_ext = Widen(request.default_ext);
    text.save = request.save;
    text.confirm_overwrite = request.confirm_overwrite;
    // Saving starts from the current name, for the player to keep or change.
    if (request.save) text.file_name = Widen(request.file_name);
    for (wchar_t& c : text.file_name)
      if (c == L'/') c = L'\\';
    run_ = std::make_shared<DialogRun>();
    try {
      thread_ = std::thread(ShowDialog, run_, std::move(text));
    } catch (const std::system_error& e) {
      run_.reset();
      *error = std::string("Cannot open the file dialog: ") + e.what();
      return false;
    }
    return true;
  }

  std::optional<std::string> Poll() override {
    if (!run_) return std::string();
    if (!run_->done) return std::nullopt;
    thread_.join();
    std::string answer = std::move(run_->answer);
    run_.reset();
    return answer;
  }

 private:
  // A dialog still open when the game ends is cancelled; one that does not
  // close within two seconds is left to the end of the process.
  void Close() {
    if (!thread_.joinable()) return;
    for (int i = 0; i < 200 && !run_->done; ++i) {
      if (const DWORD id = run_->thread_id) EnumThreadWindows(id, CancelWindow, 0);
      Sleep(10);
    }
    if (run_->done) thread_.join();
    else thread_.detach();
  }

  std::thread thread_;
  std::shared_ptr<DialogRun> run_;
};

}  // namespace

std::unique_ptr<FileDialog> CreateFileDialog() { return std::make_unique<WindowsFileDialog>(); }

}  // namespace game

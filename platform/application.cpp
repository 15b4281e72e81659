#include "platform/application.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "platform/form.h"
#include "platform/timer.h"

namespace game {
namespace {

constexpr int kEventsPerSourcePerPass = 16;
constexpr int64_t kSourceWait = 50'000;  // microseconds
constexpr int64_t kModalPoll = 20'000;
constexpr uint32_t kAltF4 = 0x8000 + 0x73;

bool IsInput(EventType type) {
  return type == EventType::kMouseDown || type == EventType::kMouseUp ||
         type == EventType::kMouseMove || type == EventType::kMouseWheel || type == EventType::kKeyDown;
}

}  // namespace

Application::Application(Backend& backend, std::string title)
    : backend_(backend), title_(std::move(title)) {}

Application::~Application() = default;

void Application::AddForm(Form* form) { forms_.push_back(form); }

void Application::RemoveForm(Form* form) {
  std::erase(forms_, form);
  if (last_active_ == form) last_active_ = nullptr;
}

Form* Application::FormOf(WindowId id) const {
  for (Form* f : forms_)
    if (f->Window() == id) return f;
  return nullptr;
}

void Application::Restore() {
  // While a dialog or report of the game is open it is the game's front
  // window; the windows it belongs to stay as they are. (A window manager may
  // not map a minimised window that has a modal dialog of its own, and
  // waiting for it would freeze the game.)
  if (InModal()) return;
  for (Form* f : forms_)
    if (f->Visible() && backend_.IsMinimized(f->Window())) backend_.RestoreWindow(f->Window());
}

void Application::BringToFront() {
  Form* target = last_active_ && last_active_->Visible() ? last_active_ : nullptr;
  if (!target) {
    for (Form* f : forms_)
      if (f->Visible()) target = f;
  }
  if (target) backend_.RaiseWindow(target->Window());
}

int Application::Run() {
  while (!terminated_) ProcessOnce();
  return exit_code_;
}

void Application::HandlePending(bool modal) {
  Event event;
  while (!terminated_ && backend_.PollEvent(event)) Dispatch(event, modal);
  for (auto& source : event_sources_) {
    for (int i = 0; i < kEventsPerSourcePerPass && !terminated_ && source(event); ++i)
      Dispatch(event, modal);
  }
  if (!terminated_) FireDueTimers();
  for (Form* f : forms_)
    if (!terminated_ && f->Visible() && f->NeedsPaint()) Guard([f] { f->PaintNow(); });
}

void Application::ProcessOnce() {
  if (!modal_waits_.empty()) {
    ModalPass();
    return;
  }
  HandlePending(false);
  if (terminated_) return;
  if (!modal_waits_.empty()) {
    // A handler has started a wait: it begins in this pass, without idle work.
    ModalPass();
    return;
  }

  int64_t next_due = NextDue();
  bool busy = false;
  for (auto& idle : idle_handlers_) {
    Guard([&] { busy = idle(next_due) || busy; });
    if (terminated_) return;
  }
  if (busy) return;
  if (!event_sources_.empty()) next_due = std::min(next_due, backend_.Now() + kSourceWait);
  backend_.WaitUntil(next_due);
}

void Application::StartModal(std::function<bool()> finished, std::function<void()> done) {
  modal_waits_.push_back({std::move(finished), std::move(done)});
}

void Application::ModalPass() {
  // Ends the newest wait if it has finished; says whether it did.
  auto end_if_finished = [this] {
    const size_t newest = modal_waits_.size() - 1;
    if (!modal_waits_[newest].finished()) return false;
    std::function<void()> done = std::move(modal_waits_[newest].done);
    modal_waits_.erase(modal_waits_.begin() + static_cast<std::ptrdiff_t>(newest));
    if (done) Guard(done);
    return true;
  };
  if (end_if_finished()) return;
  HandlePending(true);
  if (terminated_ || modal_waits_.empty() || end_if_finished()) return;
  backend_.WaitUntil(std::min(NextDue(), backend_.Now() + kModalPoll));
}

void Application::RunModal(const std::function<bool()>& finished) {
  const size_t mine = modal_waits_.size();
  bool over = false;
  StartModal(finished, [&over] { over = true; });
  while (!terminated_ && !over) ProcessOnce();
  // Ended by Terminate: this wait, and any started within it, end with the loop.
  if (!over && modal_waits_.size() > mine)
    modal_waits_.erase(modal_waits_.begin() + static_cast<std::ptrdiff_t>(mine), modal_waits_.end());
}

void Application::Dispatch(const Event& event, bool modal) {
  if (on_message_) {
    bool handled = false;
    const Message message{event.window, MessageNumber(event), event.wparam, event.lparam};
    MessageHook hook = on_message_;  // the hook may replace itself
    Guard([&] { hook(message, handled); });
    if (handled) return;
  }
  if (modal && IsInput(event.type)) return;  // the dialog has the input
  Form* form = FormOf(event.window);
  switch (event.type) {
    case EventType::kQuit:
      Terminate(0);
      break;
    case EventType::kWindowClose:
      if (!modal && form && form->OnClose) Guard(form->OnClose);
      break;
    case EventType::kWindowExpose:
      if (form) form->Invalidate();
      break;
    case EventType::kWindowInactive:
      if (OnDeactivate) Guard(OnDeactivate);
      break;
    case EventType::kMouseDown:
    case EventType::kMouseUp:
    case EventType::kMouseMove:
    case EventType::kMouseWheel:
      if (form) Guard([&] { form->HandleMouse(event); });
      break;
    case EventType::kKeyDown: {
      const uint32_t shortcut = ShortCutOf(event.key, event.shift);
      // The key goes to its own form's menu first, then to the main form's.
      if (form && form->Menu && form->Menu->IsShortCut(shortcut)) break;
      // Alt+F4 closes the window, as the system menu would, whatever the form
      // does with other keys.
      if (shortcut == kAltF4) {
        if (form && form->OnClose) Guard(form->OnClose);
        break;
      }
      bool taken = false;
      if (form) Guard([&] { taken = form->KeyDown(event.key, event.shift); });
      if (taken) break;
      Form* main = MainForm();
      if (main && main != form && main->Menu) main->Menu->IsShortCut(shortcut);
      break;
    }
    case EventType::kMessage:
      break;
  }
}

void Application::Terminate(int exit_code) {
  if (terminated_) return;
  terminated_ = true;
  exit_code_ = exit_code;
}

void Application::HandleException(const std::exception& e) {
  std::string text = e.what();
  if (text.empty() || text.back() != '.') text += '.';
  std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
  // As the system's own message box does, the report runs a loop of its own:
  // messages and timers go on, the frame steps (idle work) wait.
  if (backend_.StartErrorBox(title_, text)) {
    RunModal([this] { return backend_.PollErrorBox(); });
  } else {
    backend_.ShowErrorBox(title_, text);
  }
}

void Application::Guard(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

bool Application::FireDueTimers() {
  bool fired = false;
  while (!terminated_) {
    const int64_t now = backend_.Now();
    TTimer* due = DueBy(now);
    if (!due) break;
    fired = true;
    Guard([&] { due->Fire(now); });
  }
  return fired;
}

}  // namespace game

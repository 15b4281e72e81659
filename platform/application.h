// The application object: forms, the message loop with idle processing,
// timers, the application-wide message hook, the default error report and
// orderly termination.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/event.h"
#include "platform/timer.h"

namespace game {

class Form;

struct Message {
  WindowId window = 0;
  uint32_t number = 0;
  uint32_t wparam = 0, lparam = 0;
};
// Sees every message the loop takes before it is dispatched; setting handled
// stops it there.
using MessageHook = std::function<void(const Message& message, bool& handled)>;

// Called when the message queue is empty. Returns true while it has more work,
// so the loop does not wait; `next_due` may be lowered to when it wants to run next.
using IdleHandler = std::function<bool(int64_t& next_due)>;

// The application is the clock of the game's timers.
class Application : public TimerList {
 public:
  explicit Application(Backend& backend, std::string title = "Game");
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& backend() { return backend_; }
  const std::string& Title() const { return title_; }
  int64_t Now() override { return backend_.Now(); }

  // Forms register themselves; the first is the main form.
  void AddForm(Form* form);
  void RemoveForm(Form* form);
  Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
  const std::vector<Form*>& Forms() const { return forms_; }

  // The message hook; replaces any earlier one. Pass nullptr to remove it.
  void SetOnMessage(MessageHook hook) { on_message_ = std::move(hook); }
  bool HasMessageHook() const { return static_cast<bool>(on_message_); }
  // Un-minimises the game's windows if they are minimised; not while a
  // dialog or report of the game is open.
  void Restore();
  // The last active visible window of the game becomes the foreground window.
  void BringToFront();
  // Remembers the window that was last made active, for BringToFront.
  void NoteActive(Form* form) { last_active_ = form; }

  void AddIdleHandler(IdleHandler handler) { idle_handlers_.push_back(std::move(handler)); }
  // Runs when the game's window loses the keyboard or is minimised, or the
  // page is hidden.
  std::function<void()> OnDeactivate;

  // A further source of events besides the backend (the activation endpoint).
  // Each loop pass polls it until it returns false, at most 16 times, so a
  // flood never stalls the frames. While sources exist, waits last at most 50 ms.
  using EventSource = std::function<bool(Event& event)>;
  void AddEventSource(EventSource source) { event_sources_.push_back(std::move(source)); }

  // Runs the loop until Terminate. Returns the exit code.
  int Run();
  // One pass of the loop: messages, due timers, then idle work or a wait.
  void ProcessOnce();
  // Starts a modal wait and returns at once: from the next pass on, until
  // `finished` says so, messages and timers go on, input to the game's windows
  // is dropped and no idle work runs; then `done` runs. A wait started during
  // another one is served first. In a browser no loop may run inside another,
  // so there every wait is a state of the one loop.
  void StartModal(std::function<bool()> finished, std::function<void()> done);
  // Waits in passes of the loop until `finished` says so, as StartModal does.
  void RunModal(const std::function<bool()>& finished);
  bool InModal() const { return !modal_waits_.empty(); }

  void Terminate(int exit_code);
  bool Terminated() const { return terminated_; }
  int ExitCode() const { return exit_code_; }

  // The default error report: a message box with the title as caption and the
  // message with a full stop added, and one line on stderr. While the box is
  // open the loop runs modal, as for a dialog.
  void HandleException(const std::exception& e);
  // Runs `f`, reporting any error it raises.
  void Guard(const std::function<void()>& f);

  // Fires every timer that is due. Returns whether any fired.
  bool FireDueTimers();

 private:
  // Messages, due timers and repaints; no idle work.
  void HandlePending(bool modal);
  // One pass while the newest modal wait lasts.
  void ModalPass();
  void Dispatch(const Event& event, bool modal);
  Form* FormOf(WindowId id) const;

  Backend& backend_;
  std::string title_;
  std::vector<Form*> forms_;
  std::vector<IdleHandler> idle_handlers_;
  std::vector<EventSource> event_sources_;
  MessageHook on_message_;
  Form* last_active_ = nullptr;
  struct ModalWait {
    std::function<bool()> finished;
    std::function<void()> done;
  };
  std::vector<ModalWait> modal_waits_;  // the newest last
  bool terminated_ = false;
  int exit_code_ = 0;
};

}  // namespace game

// Activation on Windows is the real thing: message 1426 posted to one of the
// game's windows. SDL's message loop shows every message it takes from the
// queue to its Windows message hook; the game's own messages (the
// user-defined range) are kept there and handed to the application's message
// hook as kMessage events on the next loop pass.
#include "platform/os/activation.h"

#include <SDL.h>

#include <deque>
#include <memory>

#include "platform/application.h"
#include "platform/event.h"

namespace game {
namespace {

// Windows' private message numbers: WM_USER up to the registered ones.
constexpr unsigned kFirstPrivateMessage = 0x0400;
constexpr unsigned kFirstRegisteredMessage = 0xC000;

// Messages taken from the queue but not yet handed on. A flood of them is cut
// short rather than kept.
struct Pending {
  static constexpr size_t kLimit = 256;
  std::deque<Message> messages;
};

class WindowsActivation final : public ActivationChannel {
 public:
  explicit WindowsActivation(Application& app) : pending_(std::make_shared<Pending>()) {
    SDL_SetWindowsMessageHook(&WindowsActivation::Hook, pending_.get());
    // The source holds the queue, not this channel: after the channel has
    // gone it yields nothing.
    std::weak_ptr<Pending> weak = pending_;
    app.AddEventSource([weak](Event& event) {
      const std::shared_ptr<Pending> pending = weak.lock();
      if (!pending || pending->messages.empty()) return false;
      const Message m = pending->messages.front();
      pending->messages.pop_front();
      event = Event{};
      event.type = EventType::kMessage;
      event.number = m.number;
      event.wparam = m.wparam;
      event.lparam = m.lparam;
      return true;
    });
  }
  ~WindowsActivation() override { SDL_SetWindowsMessageHook(nullptr, nullptr); }
  WindowsActivation(const WindowsActivation&) = delete;
  WindowsActivation& operator=(const WindowsActivation&) = delete;

 private:
  // Runs on the game's thread, inside SDL's message loop.
  static void SDLCALL Hook(void* data, void* /*window*/, unsigned int message, Uint64 wparam, Sint64 lparam) {
    if (message < kFirstPrivateMessage || message >= kFirstRegisteredMessage) return;
    auto* pending = static_cast<Pending*>(data);
    if (pending->messages.size() >= Pending::kLimit) return;
    pending->messages.push_back(
        Message{0, message, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam)});
  }

  std::shared_ptr<Pending> pending_;
};

}  // namespace

std::unique_ptr<ActivationChannel> ListenForActivation(Application& app) {
  return std::make_unique<WindowsActivation>(app);
}

}  // namespace game

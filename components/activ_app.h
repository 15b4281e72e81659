// The application activator: makes the running game answer the activation
// message by restoring itself and coming to the front.
#pragma once

#include <cstdint>

#include "platform/application.h"

namespace game {

// The activation message's number (hexadecimal 592, a user-defined message).
inline constexpr uint32_t ActivateMessage = 1426;

class TActivApp {
 public:
  // Installs the activation hook as the application's message hook, replacing
  // any earlier one: with several activators, the last one made holds it.
  explicit TActivApp(Application& owner);
  // Leaves the hook installed; it needs nothing of this instance.
  ~TActivApp() = default;
  TActivApp(const TActivApp&) = delete;
  TActivApp& operator=(const TActivApp&) = delete;

  // On ActivateMessage: restores the application, brings it to the front and
  // sets handled. Any other message: handled = false, nothing else. The
  // target window and both parameters are never looked at.
  void HandleActivateMessage(const Message& message, bool& handled);

 private:
  Application& application_;
};

}  // namespace game

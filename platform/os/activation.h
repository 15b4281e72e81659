// The activation message from outside the game: the system's channel that
// delivers it to the application as kMessage events for its message hook.
#pragma once

#include <memory>

namespace game {

class Application;

// Listening stops when the channel is destroyed.
class ActivationChannel {
 public:
  virtual ~ActivationChannel() = default;
};

// Starts listening for `app`. Null when this system has no such channel or it
// could not be opened (one line on stderr said why); the game runs without it.
std::unique_ptr<ActivationChannel> ListenForActivation(Application& app);

}  // namespace game

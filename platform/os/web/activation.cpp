// A web page receives no activation message: nothing outside the browser can
// send one, so the game runs without a channel.
#include "platform/os/activation.h"

namespace game {

std::unique_ptr<ActivationChannel> ListenForActivation(Application& /*app*/) {
  return nullptr;
}

}  // namespace game

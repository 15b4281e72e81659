// On a desktop without window messages from outside, the activation message
// arrives as a datagram on the game's endpoint (see activation_endpoint.h).
#include "platform/os/activation.h"

#include "platform/application.h"
#include "platform/os/posix/activation_endpoint.h"

namespace game {
namespace {

class EndpointChannel : public ActivationChannel {
 public:
  ActivationEndpoint endpoint;
};

}  // namespace

std::unique_ptr<ActivationChannel> ListenForActivation(Application& app) {
  auto channel = std::make_unique<EndpointChannel>();
  if (!channel->endpoint.Listening()) return nullptr;
  app.AddEventSource(channel->endpoint.Source());
  return channel;
}

}  // namespace game

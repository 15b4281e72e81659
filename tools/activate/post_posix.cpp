// Where there is no Windows message queue, the message travels as a datagram
// to the game's activation endpoint.
#include "tools/activate/post.h"

#include "platform/os/posix/activation_endpoint.h"

namespace game {

PostResult PostToGame(std::optional<uint32_t> pid, uint32_t number, uint32_t wparam, uint32_t lparam,
                      std::string* error) {
  std::optional<pid_t> target;
  if (pid) target = static_cast<pid_t>(*pid);
  switch (SendActivation(ActivationFolder(), target, ActivationDatagram{number, wparam, lparam}, error)) {
    case SendResult::kSent:
      return PostResult::kSent;
    case SendResult::kNoGame:
      return PostResult::kNoGame;
    case SendResult::kFailed:
      break;
  }
  return PostResult::kFailed;
}

}  // namespace game

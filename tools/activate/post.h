// Posting a message to the running game, the way the system at hand
// delivers it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

enum class PostResult {
  kSent,
  kNoGame,  // no game runs (with that process id)
  kFailed,  // a game runs but could not be reached
};

// Posts message `number` with its two parameters to the most recently
// started (on Windows: the front-most) running game of this user, or to the
// game with process id `pid`. `error` says why it was not sent.
PostResult PostToGame(std::optional<uint32_t> pid, uint32_t number, uint32_t wparam, uint32_t lparam,
                      std::string* error);

}  // namespace game

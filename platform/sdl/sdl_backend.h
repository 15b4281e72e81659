// The real backend: SDL windows and presentation, input, SDL_mixer sound,
// message boxes and the open dialog program.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace game {

// Creates the backend; null with the reason when SDL's video cannot start.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);

}  // namespace game

// The real backend: SDL windows and presentation, input, SDL_mixer sound,
// message boxes and the open dialog program.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace game {

// Creates the backend; null with the reason when SDL's video cannot start.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);

// The BMP every window made from now on shows as its icon (none if the file
// cannot be read).
void SetWindowIconFile(const std::string& path);

}  // namespace game

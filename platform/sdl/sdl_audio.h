// Sound through SDL_mixer, shared by the SDL backends.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace game {

// Opens the sound device; without one the game runs silent on SDL's dummy
// driver. SDL must be initialised.
std::unique_ptr<AudioDevice> CreateSdlAudio();

}  // namespace game

// What the desktop window and the page's canvas share: the clock, and SDL's
// mouse and keyboard events translated into the game's own.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/event.h"

namespace game {

// Monotonic microseconds since the clock was made.
class SdlClock {
 public:
  SdlClock() : frequency_(SDL_GetPerformanceFrequency()), start_(SDL_GetPerformanceCounter()) {}
  int64_t Now() const {
    const uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    return static_cast<int64_t>(ticks / frequency_ * 1'000'000 +
                                ticks % frequency_ * 1'000'000 / frequency_);
  }

 private:
  uint64_t frequency_, start_;
};

// Where the mouse clicks SDL makes from touches count: on a desktop the
// system makes its own from a touch screen already, so SDL's would click
// twice; on the page SDL's are the only ones.
enum class TouchClicks { kIgnore, kAsClicks };

// Translates a mouse button, motion, wheel or key event into `out`, leaving
// `out.window` for the caller. False for every other event, and for keys and
// buttons the game does not use.
bool TranslateInput(const SDL_Event& e, TouchClicks touch, Event& out);

}  // namespace game

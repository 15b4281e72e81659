// The system's own handle of an SDL window, kept apart because the system
// headers it needs define names that clash with the game's.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace game {

// The window's X11 id or HWND; 0 where there is none.
uint64_t NativeHandle(SDL_Window* window);

}  // namespace game

// The system's own handle of an SDL window, kept apart because the system
// headers it needs define names that clash with the game's.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace game {

// The window's X11 id or HWND; 0 where there is none.
uint64_t NativeHandle(SDL_Window* window);

// Makes the top-level window of process `pid` belong to `owner`, so that the
// window manager keeps it in front of the owner and raises it with it (on
// X11: WM_TRANSIENT_FOR, the window found through the window manager's list
// of clients). False while that process has no window yet, and where the
// system has no such thing; the caller tries again later.
bool AttachWindowOfProcess(SDL_Window* owner, int64_t pid);

}  // namespace game

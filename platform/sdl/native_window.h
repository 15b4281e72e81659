// The system's own handle of an SDL window, kept apart because the system
// headers it needs define names that clash with the game's.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace game {

// The window's X11 id or HWND; 0 where there is none.
uint64_t NativeHandle(SDL_Window* window);

// The renderer SDL should make for the game's window on this system, as an
// index for SDL_CreateRenderer: -1 for SDL's own choice.
int PreferredRenderDriver();

// Raises the window and gives it the keyboard, as after a dialog closes.
void GiveKeyboard(SDL_Window* window);

// Makes the top-level window of process `pid` belong to `owner`, so that the
// window manager keeps it in front of the owner and raises it with it (on
// X11: WM_TRANSIENT_FOR, the window found through the window manager's list
// of clients). False while that process has no window yet, and where the
// system has no such thing; the caller tries again later.
bool AttachWindowOfProcess(SDL_Window* owner, int64_t pid);

// SDL wakes its waiting event loop with a message sent to one of the game's
// windows over a second X connection. When that window closes at the same
// moment (as the game ends), the X server answers BadWindow, and Xlib's
// default handler would end the game with exit code 1 once SDL closes that
// connection. After this call such answers are ignored; every other X error
// goes where it went before. Call it before SDL's video starts: SDL puts back
// the handler it found before it closes that connection.
void IgnoreMessagesToClosedWindows();

}  // namespace game

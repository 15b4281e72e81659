#include "platform/sdl/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
#include <windows.h>
#endif

namespace game {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// A window of the list may be gone by the time it is asked about: such
// errors are expected, and Xlib's default handler would end the game.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The values of a window property of 32-bit items (XIDs, cardinals).
std::vector<unsigned long> Property32(Display* display, Window window, Atom name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && actual == type && format == 32) {
    const auto* items =
        reinterpret_cast<const unsigned long*>(data);  // Xlib keeps 32-bit items in longs
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

XErrorHandler handler_before = nullptr;

int IgnoreMessageToClosedWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return handler_before ? handler_before(display, error) : 0;
}

}  // namespace
#endif

bool AttachWindowOfProcess(SDL_Window* owner, int64_t pid) {
  if (!owner || pid <= 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(owner, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  XSync(display, False);
  auto* previous = XSetErrorHandler(IgnoreXError);
  bool attached = false;
  for (const unsigned long client :
       Property32(display, DefaultRootWindow(display), client_list, XA_WINDOW)) {
    const std::vector<unsigned long> owner_pid = Property32(display, client, wm_pid, XA_CARDINAL);
    if (owner_pid.size() != 1 || static_cast<int64_t>(owner_pid[0]) != pid) continue;
    XSetTransientForHint(display, client, info.info.x11.window);
    attached = true;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return attached;
#else
  return false;
#endif
}

void IgnoreMessagesToClosedWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const XErrorHandler current = XSetErrorHandler(IgnoreMessageToClosedWindow);
  if (current != IgnoreMessageToClosedWindow) handler_before = current;
#endif
}

uint64_t NativeHandle(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return 0;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      return static_cast<uint64_t>(info.info.x11.window);
#endif
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
    case SDL_SYSWM_WINDOWS:
      return reinterpret_cast<uintptr_t>(info.info.win.window);
#endif
    default:
      return 0;
  }
}

int PreferredRenderDriver() {
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
  // Under Wine, Direct3D is drawn through OpenGL, and every frame presented
  // that way sets the window's size and frame hints anew: thousands of
  // property changes a second, which a window manager falls behind on (clicks
  // and keys come late or never, a dialog shows seconds late). SDL's OpenGL
  // renderer draws through Wine's OpenGL directly and leaves the hints alone.
  // A renderer the player names in SDL_RENDER_DRIVER goes first.
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if ((named && *named) || !ntdll || !GetProcAddress(ntdll, "wine_get_version")) return -1;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) return i;
  }
#endif
  return -1;
}

void GiveKeyboard(SDL_Window* window) {
  SDL_RaiseWindow(window);
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
  // SDL raises without activating, and keys go to the active window only.
  if (const HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(NativeHandle(window)))) {
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
  }
#else
  // Without a window manager nothing else gives the front window the keyboard.
  SDL_SetWindowInputFocus(window);
#endif
}

}  // namespace game

#include "platform/sdl/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace game {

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

}  // namespace game

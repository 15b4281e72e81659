// Counts a program's presented frames without touching the program: loaded
// with LD_PRELOAD, it stands in for SDL_RenderPresent and for the updates of
// a window's own pixels (SDL_UpdateWindowSurface, SDL_UpdateWindowSurfaceRects),
// passes every call on,
// and appends to the file named by PRESENT_COUNTER_LOG one line per whole
// second since the first present: the number of presents in that second.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;

namespace {

int64_t MonotonicMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1'000'000 + t.tv_nsec / 1000;
}

struct Counter {
  int fd = -1;
  int64_t start = -1;
  int64_t second = 0;  // the second being counted
  int64_t count = 0;

  void Note() {
    const int64_t now = MonotonicMicros();
    if (start < 0) {
      const char* path = std::getenv("PRESENT_COUNTER_LOG");
      if (path) fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      start = now;
    }
    const int64_t at = (now - start) / 1'000'000;
    while (second < at) {  // a second is written once it has passed
      char line[32];
      const int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(count));
      if (fd >= 0 && write(fd, line, static_cast<size_t>(n)) < 0) fd = -1;
      ++second;
      count = 0;
    }
    ++count;
  }
};

Counter counter;

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  counter.Note();
  if (real) real(renderer);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Update = int (*)(SDL_Window*);
  static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  counter.Note();
  return real ? real(window) : -1;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
  static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  counter.Note();
  return real ? real(window, rects, count) : -1;
}

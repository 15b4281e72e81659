// The least a game can do to show an 800 by 600 picture: a plain SDL2
// program that makes the same kind of window as the game (borderless,
// covering the desktop, made for OpenGL), the same renderer with the same
// vertical-blank wait, and streams one 800 by 600 frame per step into it.
// The yardstick for what presenting costs the game.
//
//   min_present SECONDS [fit]
//
// With "fit" the frame is stretched smoothly (one linear draw) to the largest
// 4:3 rectangle that fits the window, centred: the least a program can do to
// show the playfield enlarged, for comparison with the game's crisp fit.
//
// Steps are paced as the game paces its frame steps: at most 60 a second on
// the monotonic clock, waiting in SDL's event wait, so that where the driver
// does not block on the vertical blank (a virtual X server) both run the same
// number of frames.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kStepsPerSecond = 60;
constexpr int64_t kEarly = 2'000;  // as the game's frame timer

int64_t Now() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  static const uint64_t start = SDL_GetPerformanceCounter();
  const uint64_t ticks = SDL_GetPerformanceCounter() - start;
  return static_cast<int64_t>(ticks / frequency * kSecond + ticks % frequency * kSecond / frequency);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const bool fit = argc > 2 && std::strcmp(argv[2], "fit") == 0;
  if (seconds <= 0 || (argc > 2 && !fit)) {
    std::fprintf(stderr, "usage: min_present SECONDS [fit]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "min_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_DisplayMode mode;
  int w = 1024, h = 768;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    w = mode.w;
    h = mode.h;
  }
  constexpr Uint32 kFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("min_present", 0, 0, w, h, kFlags | SDL_WINDOW_OPENGL);
  if (!window) window = SDL_CreateWindow("min_present", 0, 0, w, h, kFlags);
  if (!window) {
    std::fprintf(stderr, "min_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "min_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetVSync(renderer, 1);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kWidth, kHeight);
  SDL_SetTextureScaleMode(texture, fit ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_Rect dest{0, 0, kWidth, kHeight};
  if (fit) {
    dest.w = std::min(w, h * kWidth / kHeight);
    dest.h = dest.w * kHeight / kWidth;
    dest.x = (w - dest.w) / 2;
    dest.y = (h - dest.h) / 2;
  }
  SDL_ShowWindow(window);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  std::printf("min_present: renderer %s, window %dx%d, frame shown at %dx%d\n", info.name, w, h, dest.w,
              dest.h);
  std::fflush(stdout);

  // Two pictures taken in turn, so every step streams a changed frame.
  std::vector<uint32_t> pictures[2];
  for (int k = 0; k < 2; ++k) {
    pictures[k].resize(size_t{kWidth} * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        pictures[k][size_t(y) * kWidth + x] = uint32_t((x + k * 7) & 255) << 16 | uint32_t(y & 255) << 8;
  }
  std::vector<uint32_t> frame(size_t{kWidth} * kHeight);

  const int64_t end = Now() + static_cast<int64_t>(seconds * kSecond);
  int64_t base = Now(), steps = 0, frames = 0;
  bool quit = false;
  while (!quit && Now() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    const int64_t now = Now();
    const int64_t due = base + steps * kSecond / kStepsPerSecond;
    if (now < due - kEarly) {
      const int64_t ms = std::min<int64_t>((due - kEarly - now + 999) / 1000, 100);
      SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
      continue;
    }
    if (now - due > kSecond / kStepsPerSecond) {
      base = now;
      steps = 0;
    }
    ++steps;
    std::memcpy(frame.data(), pictures[frames & 1].data(), frame.size() * sizeof(uint32_t));
    SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
    ++frames;
  }
  std::printf("min_present: %lld frames in %.1f s\n", static_cast<long long>(frames), seconds);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// What the two presentation paths put on a real X screen, read back from the
// X server: writing the window's pixels directly (chosen where OpenGL runs
// in software) and the renderer (chosen with a GPU), forced with
// GAME_PRESENT. At 1:1 both show the frame pixel for pixel over the form's
// margin; fitted, they show the same picture within a small tolerance.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/playfield_fit.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/surface.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace game {
namespace {

constexpr int kFieldW = 800, kFieldH = 600;
constexpr Pixel kMargin = Rgb(240, 240, 240);

// A frame with sharp edges, gradients and single-pixel detail.
Surface TestFrame() {
  Surface frame(kFieldW, kFieldH);
  for (int y = 0; y < kFieldH; ++y)
    for (int x = 0; x < kFieldW; ++x) {
      Pixel p = Rgb(x * 255 / kFieldW, y * 255 / kFieldH, (x / 25 + y / 25) % 2 ? 200 : 40);
      if (x % 100 == 50 || y % 100 == 50) p = Rgb(255, 255, 255);
      frame.Set(x, y, p);
    }
  return frame;
}

// The screen's pixels of the window, as 0x00RRGGBB.
Surface ReadBack(Display* display, Window window, int w, int h) {
  XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
  Surface shot(w, h);
  if (!image) return Surface();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      shot.Set(x, y, static_cast<Pixel>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return shot;
}

struct Shown {
  Surface one_to_one, fitted;
  Rect fitted_rect;
};

// Presents the test frame at 1:1 and fitted on the path GAME_PRESENT names,
// and reads back what the screen shows each time.
Shown PresentOn(const char* path) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("GAME_PRESENT", path, 1);
  Shown shown;
  std::string error;
  std::unique_ptr<Backend> backend = CreateSdlBackend(&error);
  if (!backend) {
    ADD_FAILURE() << error;
    return shown;
  }
  Display* display = XOpenDisplay(nullptr);
  EXPECT_NE(display, nullptr);
  {
    const WindowId id = backend->CreateWindow("Game");
    backend->ShowWindow(id, true);
    backend->RaiseWindow(id);
    int w = 0, h = 0;
    backend->WindowSize(id, w, h);
    EXPECT_TRUE(backend->InitDisplay(id, &error)) << error;
    backend->SetWindowContent(id, Surface(w, h, kMargin));
    SDL_Window* sdl_window = nullptr;
    for (Uint32 sdl_id = 1; !sdl_window && sdl_id < 16; ++sdl_id)
      sdl_window = SDL_GetWindowFromID(sdl_id);
    const auto x_window = static_cast<Window>(NativeHandle(sdl_window));
    const Surface frame = TestFrame();
    // Presents until the screen shows the same twice in a row: the window
    // is mapped and drawn.
    auto settle = [&](const Rect& dest) {
      Surface last;
      for (int round = 0; round < 100; ++round) {
        Event event;
        while (backend->PollEvent(event)) {
        }
        backend->PresentFrame(id, frame, dest);
        XSync(display, False);
        SDL_Delay(30);
        Surface now = ReadBack(display, x_window, w, h);
        if (round > 3 && now.width() > 0 && last.width() > 0 &&
            std::equal(now.data(), now.data() + size_t(w) * size_t(h), last.data()))
          return now;
        last = std::move(now);
      }
      ADD_FAILURE() << "the screen did not settle on the " << path << " path";
      return last;
    };
    shown.one_to_one = settle({0, 0, kFieldW, kFieldH});
    shown.fitted_rect = PlacePlayfield(w, h, kFieldW, kFieldH, PlayfieldSize::kFitToScreen);
    backend->SetWindowContent(id, Surface(w, h, 0));
    shown.fitted = settle(shown.fitted_rect);
    backend->DestroyWindow(id);
  }
  if (display) XCloseDisplay(display);
  backend.reset();
  SDL_Quit();
  return shown;
}

TEST(Present, BothPathsShowTheSamePicture) {
  const Shown direct = PresentOn("direct");
  const Shown renderer = PresentOn("renderer");
  ASSERT_GT(direct.one_to_one.width(), kFieldW);
  ASSERT_EQ(direct.one_to_one.width(), renderer.one_to_one.width());
  ASSERT_EQ(direct.one_to_one.height(), renderer.one_to_one.height());

  // 1:1: the frame pixel for pixel in the corner, the margin's grey beyond.
  const Surface frame = TestFrame();
  for (const Shown* s : {&direct, &renderer}) {
    const char* path = s == &direct ? "direct" : "renderer";
    int wrong = 0;
    for (int y = 0; y < s->one_to_one.height(); ++y)
      for (int x = 0; x < s->one_to_one.width(); ++x) {
        const Pixel want = x < kFieldW && y < kFieldH ? frame.At(x, y) : kMargin;
        if (s->one_to_one.At(x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << path << " at " << x << "," << y << ": " << std::hex
                        << s->one_to_one.At(x, y) << ", not " << want;
      }
    EXPECT_EQ(wrong, 0) << path << ": pixels that differ from the frame at 1:1";
  }

  // Fitted: the same picture. Where the two stretches blend an edge
  // differently a pixel may differ; on average they agree closely, and the
  // margin is black on both.
  const Rect& d = direct.fitted_rect;
  ASSERT_GT(d.Width(), kFieldW);
  int64_t total = 0, far_off = 0;
  for (int y = 0; y < direct.fitted.height(); ++y)
    for (int x = 0; x < direct.fitted.width(); ++x) {
      const Pixel a = direct.fitted.At(x, y), b = renderer.fitted.At(x, y);
      if (!d.Contains(x, y)) {
        EXPECT_EQ(a, 0u) << "direct margin at " << x << "," << y;
        EXPECT_EQ(b, 0u) << "renderer margin at " << x << "," << y;
        if (a != 0 || b != 0) return;
        continue;
      }
      int worst = 0;
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        total += diff;
        worst = std::max(worst, diff);
      }
      if (worst > 64) ++far_off;
    }
  const double mean = double(total) / (3.0 * d.Width() * d.Height());
  EXPECT_LT(mean, 3.0) << "mean difference per channel";
  EXPECT_LT(far_off, int64_t(d.Width()) * d.Height() / 50) << "pixels far apart";
  std::printf("fitted %dx%d: mean difference %.2f per channel, %lld pixels far apart\n", d.Width(),
              d.Height(), mean, static_cast<long long>(far_off));
}

}  // namespace
}  // namespace game

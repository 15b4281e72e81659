// The game's X errors, in an X server of the test's own: a message to a
// window that has just closed is no reason to end the game; other errors
// end it as they always did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace game {
namespace {

// With the game's display started, `request` goes to a window that is gone,
// over a second connection (as SDL wakes its event loop); the program then
// ends as the game does, and the answer is read as that connection closes,
// after SDL has quit.
[[noreturn]] void AskAboutAClosedWindow(const std::function<void(Display*, Window)>& request) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  std::unique_ptr<Backend> backend = CreateSdlBackend(&error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(90);
  }
  Display* other = XOpenDisplay(nullptr);
  if (!other) std::_Exit(91);
  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(other, gone);
  request(other, gone);
  XFlush(other);
  backend.reset();
  SDL_Quit();
  XCloseDisplay(other);  // the answer is read here
  std::_Exit(0);
}

TEST(XErrors, AMessageToAClosedWindowDoesNotEndTheGame) {
  EXPECT_EXIT(AskAboutAClosedWindow([](Display* display, Window gone) {
                XEvent wake{};
                wake.xclient.type = ClientMessage;
                wake.xclient.window = gone;
                wake.xclient.format = 8;
                XSendEvent(display, gone, False, NoEventMask, &wake);
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(XErrors, OtherErrorsStillEndIt) {
  EXPECT_EXIT(
      AskAboutAClosedWindow([](Display* display, Window gone) { XMapWindow(display, gone); }),
      ::testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
}  // namespace game

// Runs the real game headless: the real forms, handlers, timers and frame
// loop on a virtual clock, with scripted input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/ttf_font.h"

namespace game::testing {

constexpr int64_t kMs = 1000;

class GameHarness {
 public:
  explicit GameHarness(int refresh_hz = 60, const std::string& assets = GAME_SOURCE_ASSETS)
      : backend(refresh_hz) {
    std::string error;
    program = Program::Create(backend, assets, &error);
    if (!program) throw std::runtime_error(error);
    program->Start();
  }

  TMainForm& Main() { return *program->MainForm; }
  TForm3& Start() { return *program->Form3; }
  Application& App() { return program->app; }
  GameState& State() { return Main().State; }
  int64_t Now() { return backend.Now(); }
  int Frames() const { return backend.WindowState(program->MainForm->Window()).presents; }

  // Runs the loop until the clock reaches `t` (microseconds) or the game ends.
  void RunUntil(int64_t t) {
    backend.SetHorizon(t);
    while (backend.Now() < t && !program->app.Terminated()) program->app.ProcessOnce();
  }
  void RunFor(int64_t ms) { RunUntil(Now() + ms * kMs); }
  // Runs until `n` more frames have been presented.
  void RunFrames(int n) {
    const int target = Frames() + n;
    while (Frames() < target && !program->app.Terminated()) {
      backend.SetHorizon(Now() + 1000 * kMs);
      program->app.ProcessOnce();
    }
  }

  void Press(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft) {
    Post(EventType::kMouseDown, window, x, y, button);
  }
  void Release(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft) {
    Post(EventType::kMouseUp, window, x, y, button);
  }
  // A press and release at (x, y), delivered on the next loop pass.
  void Click(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft) {
    Post(EventType::kMouseMove, window, x, y, button);
    Press(window, x, y, button);
    Release(window, x, y, button);
  }
  void ClickPlayfield(int x, int y, MouseButton button = MouseButton::kLeft) {
    Click(Main().Window(), x, y, button);
  }
  // Clicks the middle of a start screen button.
  void ClickButton(const TSpeedButton& b) {
    Click(Start().Window(), b.Left() + b.Width() / 2, b.Top() + b.Height() / 2);
  }
  void AltM(WindowId window) {
    Event e;
    e.type = EventType::kKeyDown;
    e.window = window;
    e.key = 'M';
    e.shift = kAlt;
    backend.Post(e, Now());
  }

  // What the playfield shows.
  const Surface& Frame() const { return backend.WindowState(program->MainForm->Window()).frame; }

  TtfFontEngine fonts;
  UseFonts use_fonts{fonts};
  HeadlessBackend backend;
  std::unique_ptr<Program> program;

 private:
  void Post(EventType type, WindowId window, int x, int y, MouseButton button) {
    Event e;
    e.type = type;
    e.window = window;
    e.x = x;
    e.y = y;
    e.button = button;
    backend.Post(e, Now());
  }
};

}  // namespace game::testing

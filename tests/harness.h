// Runs the real game headless: the real forms, handlers, timers and frame
// loop on a virtual clock, with scripted input.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "level/level_loader.h"
#include "rules/shot_marker.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/ttf_font.h"
#include "platform/utf8_path.h"
#include "scratch.h"

namespace game::testing {

constexpr int64_t kMs = 1000;

// What went wrong in a piece of a test, one line each.
using Problems = std::vector<std::string>;

// The playfield and the walk as the game's design gives them, written here on
// their own: taken from the game's constants they would agree with any
// mistake made there.
namespace design {
constexpr int kPlayfieldWidth = 800, kPlayfieldHeight = 600;
// All walkers turn when one stands at X 0 or less, or at X 580 or more.
constexpr double kLeftTurn = 0, kRightTurn = 580;
// A walking step: the move count 50 of every frame times 0.1 pixel.
constexpr int kWalkStep = 5;
// A shot marker's top-left corner stands 8 pixels left of and above the click.
constexpr int kMarkerOffset = 8;
}  // namespace design

class GameHarness {
 public:
  explicit GameHarness(int refresh_hz = 60, const std::string& assets = GAME_SOURCE_ASSETS,
                       int desktop_width = 1024, int desktop_height = 768)
      : backend(refresh_hz, desktop_width, desktop_height) {
    Begin(assets);
  }

  TMainForm& Main() { return *program->MainForm; }
  TForm3& Start() { return *program->Form3; }
  Application& App() { return program->app; }
  GameState& State() { return Main().Play.State(); }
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

  // Places a level's walkers now, as a load from the dialog would.
  void LoadLevel(const std::string& path) { LoadLevelFile(Main().Play, path, Main().PlayNow()); }

  ImageSprite* Walker(int slot) { return State().EnemySlots[slot].SlotSprite.get(); }

  // A click point whose shot marker, placed now, covers an opaque pixel of the
  // walker of `slot` as it will stand after its next step; or, with `hit`
  // false, one inside its rectangle that it will not touch for 20 steps.
  // nullopt when there is none.
  std::optional<std::pair<int, int>> Aim(const ImageSprite& w, int slot, bool hit = true) {
    const PictureItem& marker = Main().ImageList.FindPicture("Shot1");
    const bool walking = State().EnemySlots[slot].WalkFlag == 1;
    const bool about_to_turn = w.PosX <= design::kLeftTurn || w.PosX >= design::kRightTurn;
    if (walking && about_to_turn) return std::nullopt;
    const int direction = State().WalkDirection == 0 ? 1 : -1;
    const int step = walking ? direction * design::kWalkStep : 0;
    auto touches = [&](int x, int y, int k) {
      const int pattern = static_cast<int>(w.FramePos + w.FrameRate * 50 * k) % std::max(1, w.FrameCount);
      constexpr int kOffset = design::kMarkerOffset;
      return PatternsTouch(marker, 0, x - kOffset, y - kOffset, *w.Frames(), pattern,
                           static_cast<int>(w.PosX) + step * k, static_cast<int>(w.PosY));
    };
    for (int dy = 10; dy < 90; dy += 3)
      for (int dx = 10; dx < 90; dx += 3) {
        const int x = static_cast<int>(w.PosX) + step + dx, y = static_cast<int>(w.PosY) + dy;
        // Clicks keep the marker's offset from every edge of the playfield.
        constexpr int kMargin = design::kMarkerOffset;
        if (x < kMargin || y < kMargin || x >= design::kPlayfieldWidth - kMargin ||
            y >= design::kPlayfieldHeight - kMargin)
          continue;
        if (hit && touches(x, y, 1)) return std::pair{x, y};
        bool ever = false;
        for (int k = 1; k <= 20 && !ever; ++k) ever = touches(x, y, k);
        if (!hit && !ever) return std::pair{x, y};
      }
    return std::nullopt;
  }

  // What the playfield shows.
  const Surface& Frame() const { return backend.WindowState(program->MainForm->Window()).frame; }

  TtfFontEngine fonts;
  UseFonts use_fonts{fonts};
  HeadlessBackend backend;
  std::unique_ptr<Program> program;

 private:
  void Begin(const std::string& assets) {
    std::string error;
    program = Program::Create(backend, assets, &error);
    if (!program) throw std::runtime_error(error);
    program->Start();
  }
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

// Writes a level file (lines joined with CR LF) into the test program's own
// scratch folder, removed when the program ends.
inline std::string WriteLevel(const std::string& name, const std::vector<std::string>& lines) {
  static const Scratch scratch;
  const auto path = scratch.path() / PathFromUtf8(name + ".csh");
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  return Utf8FromPath(path);
}

}  // namespace game::testing

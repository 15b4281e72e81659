// The game in a web page. The browser runs the loop: at each animation frame
// it calls one pass of the application's loop, which never waits. The level
// dialog is the page's chooser; a level may also come with the address.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <exception>
#include <memory>

#include "game/program.h"
#include "level/level_link.h"
#include "platform/os/web/canvas_backend.h"
#include "platform/os/web/level_chooser.h"
#include "platform/os/web/page.h"
#include "platform/sdl/ttf_font.h"

namespace {

// Where the page's files are in its file system (packed into game.data).
constexpr const char* kAssets = "/assets";
constexpr const char* kLinkedLevel = "/linked/level.csh";

struct WebGame {
  std::unique_ptr<game::Backend> backend;
  std::unique_ptr<game::TtfFontEngine> fonts;
  std::unique_ptr<game::UseFonts> use_fonts;
  std::unique_ptr<game::Program> program;

  ~WebGame() {
    program.reset();
    use_fonts.reset();
    fonts.reset();
    backend.reset();
    SDL_Quit();
  }
};

// A level in the address is written where the chooser can hand it over.
// Returns its path, or "" when there is none; a broken one is reported.
std::string TakeLinkedLevel() {
  const game::LinkedLevel linked = game::LevelFromFragment(game::PageFragment());
  if (linked.kind == game::LinkedLevel::Kind::kNone) return "";
  if (linked.kind != game::LinkedLevel::Kind::kLevel) {
    game::ShowPageMessage(linked.message);
    return "";
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(kLinkedLevel).parent_path(), ec);
  std::ofstream out(kLinkedLevel, std::ios::binary);
  out.write(linked.bytes.data(), static_cast<std::streamsize>(linked.bytes.size()));
  if (!out) {
    game::ShowPageMessage("The level in the address could not be stored, so it was not loaded.");
    return "";
  }
  return kLinkedLevel;
}

void Pass(void* arg) {
  auto* web = static_cast<WebGame*>(arg);
  // The loop shows what a handler raises; anything else that escapes a pass
  // is reported on the page, and the next pass goes on.
  try {
    web->program->app.ProcessOnce();
  } catch (const std::exception& e) {
    game::ShowPageMessage(std::string("The game met an error and goes on: ") + e.what());
  } catch (...) {
    game::ShowPageMessage("The game met an unknown error and goes on.");
  }
  if (!web->program->app.Terminated()) return;
  emscripten_cancel_main_loop();
  delete web;
  game::ShowEndPage();
}

}  // namespace

int main() {
  std::string error;
  auto web = std::make_unique<WebGame>();
  const std::string levels = std::string(kAssets) + "/levels";
  web->backend = game::CreateCanvasBackend(
      &error, std::make_unique<game::LevelChooser>(levels, TakeLinkedLevel()));
  if (!web->backend) {
    game::ShowPageMessage("The game cannot start: " + error);
    return game::Program::kStartFailure;
  }
  web->fonts = std::make_unique<game::TtfFontEngine>();
  web->use_fonts = std::make_unique<game::UseFonts>(*web->fonts);
  web->program = game::Program::Create(*web->backend, kAssets, &error);
  if (!web->program) {
    game::ShowPageMessage("The game cannot start: " + error);
    return game::Program::kStartFailure;
  }
  web->program->Start();
  std::puts("The game has started.");
  // The browser calls Pass at each animation frame; main returns at once.
  emscripten_set_main_loop_arg(Pass, web.release(), 0, false);
  return 0;
}

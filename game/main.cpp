// The game: a shooting gallery. No command line, no configuration.
#include <SDL.h>

#include <cstdio>

#include "game/program.h"
#include "platform/os/activation.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/ttf_font.h"

int main(int /*argc*/, char** argv) {
  std::string error;
  std::unique_ptr<game::Backend> backend = game::CreateSdlBackend(&error);
  // Without a backend nothing else is built and the program exits with the start failure code.
  if (!backend) {
    std::fprintf(stderr, "Game: %s\n", error.c_str());
    return game::Program::kStartFailure;
  }
  int exit_code = 0;
  {
    // Everything in this block is destroyed at its end, before the backend is reset and SDL shuts
    // down.
    game::TtfFontEngine fonts;
    game::UseFonts use_fonts(fonts);
    const std::string assets = game::FindAssetDir(argv[0]);
    game::SetWindowIconFile(assets + "/icons/game-64.bmp");
    std::unique_ptr<game::Program> program = game::Program::Create(*backend, assets, &error);
    if (!program) {
      std::fprintf(stderr, "Game: %s\n", error.c_str());
      // The error also goes to a message box, not only to stderr.
      backend->ShowErrorBox("Game", error);
      return game::Program::kStartFailure;
    }
    // Lets `activate` bring the running game to the front.
    std::unique_ptr<game::ActivationChannel> activation = game::ListenForActivation(program->app);
    program->Start();
    exit_code = program->Run();
  }
  // Released before SDL_Quit, so its SDL resources are freed while SDL still runs.
  backend.reset();
  SDL_Quit();
  return exit_code;
}

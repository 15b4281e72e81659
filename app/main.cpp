// The game: a shooting gallery. `game --challenge` starts in Challenge mode;
// `game --edit [FILE]` opens the level editor on FILE, or on a file asked for
// with the open dialog. The options the player chooses and Challenge's best
// scores are kept in the per-user folder SDL names for the game.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/program.h"
#include "platform/os/activation.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/ttf_font.h"
#include "platform/utf8_path.h"

int main(int argc, char** argv) {
  std::optional<std::string> edit;
  bool challenge = false;
  if (argc >= 2 && std::strcmp(argv[1], "--edit") == 0) {
    if (argc > 3) {
      std::fprintf(stderr, "usage: %s [--challenge | --edit [FILE]]\n", argv[0]);
      return game::Program::kStartFailure;
    }
    edit = argc == 3 ? argv[2] : "";
  }
  challenge = argc >= 2 && std::strcmp(argv[1], "--challenge") == 0;
  std::string error;
  std::unique_ptr<game::Backend> backend = game::CreateSdlBackend(&error);
  if (!backend) {
    std::fprintf(stderr, "Game: %s\n", error.c_str());
    return game::Program::kStartFailure;
  }
  int exit_code = 0;
  {
    game::TtfFontEngine fonts;
    game::UseFonts use_fonts(fonts);
    // The program's own folder, however it was started (by name from PATH,
    // through a link): the system knows it, argv[0] may not.
    std::string program_dir = game::Utf8FromPath(game::PathFromUtf8(argv[0]).parent_path());
    if (char* base = SDL_GetBasePath()) {
      program_dir = base;
      SDL_free(base);
    }
    const std::string assets = game::FindAssetDir(program_dir);
    game::SetWindowIconFile(assets + "/icons/game-64.bmp");
    std::unique_ptr<game::Program> program = game::Program::CreateOrReport(*backend, assets);
    if (!program) return game::Program::kStartFailure;
    // Lets `activate` bring the running game to the front.
    std::unique_ptr<game::ActivationChannel> activation = game::ListenForActivation(program->app);
    if (char* folder = SDL_GetPrefPath("", "game")) {
      program->UseSettingsFile(std::string(folder) + "settings.txt");
      program->UseScoresFile(std::string(folder) + "scores.txt");
      SDL_free(folder);
    } else {
      std::fprintf(stderr,
                   "Game: no folder for the settings (%s); options last until the game ends\n",
                   SDL_GetError());
    }
    if (challenge) program->StartInChallenge();
    if (!edit) {
      program->Start();
    } else if (!program->StartEditing(*edit, &error)) {
      std::fprintf(stderr, "Game: %s\n", error.c_str());
      backend->ShowErrorBox("Game", error);
      return game::Program::kStartFailure;
    }
    exit_code = program->Run();
  }
  backend.reset();
  SDL_Quit();
  return exit_code;
}

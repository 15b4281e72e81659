// The game in a web page. The browser runs the loop: at each animation frame
// it calls one pass of the application's loop, which never waits. The level
// dialog is the page's chooser; a level may also come with the address.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <exception>
#include <memory>
#include <optional>

#include "app/program.h"
#include "game/settings.h"
#include "level/level_link.h"
#include "platform/os/web/canvas_backend.h"
#include "platform/os/web/level_chooser.h"
#include "platform/os/web/page.h"
#include "platform/sdl/ttf_font.h"

namespace {

// Where the page's files are in its file system (packed into game.data).
constexpr const char* kAssets = "/assets";
constexpr const char* kLinkedLevel = "/linked/level.csh";
constexpr const char* kSettings = "/options/settings.txt";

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

// The options live in the browser's local storage; the game reads and
// writes them as its settings file, which is copied there after each change.
// The page's own default is "Fit to screen"; a damaged entry gives the
// defaults, with one line on the console.
void UseStoredOptions(game::Program& program) {
  game::SettingsText options;
  options.values.Size = game::PlayfieldSize::kFitToScreen;
  if (const std::string stored = game::StoredText("options"); !stored.empty()) {
    std::string problem;
    if (std::optional<game::SettingsText> parsed = game::ParseSettings(stored, &problem))
      options = *parsed;
    else
      std::fprintf(stderr, "Game: the stored options are damaged (%s); the defaults are used\n",
                   problem.c_str());
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(kSettings).parent_path(), ec);
  std::ofstream(kSettings, std::ios::binary | std::ios::trunc) << game::FormatSettings(options);
  program.UseSettingsFile(kSettings);
  game::SetPagePlayfieldSize(std::string(game::ChoiceOf(options.values.Size).key));

  auto save = std::move(program.Form3->OnSettingsChange);
  program.Form3->OnSettingsChange = [save](const game::Settings& settings) {
    save(settings);
    std::ifstream in(kSettings, std::ios::binary);
    game::StoreText("options", std::string(std::istreambuf_iterator<char>(in), {}));
    game::SetPagePlayfieldSize(std::string(game::ChoiceOf(settings.Size).key));
  };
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
  // The page's file system starts with a umask that leaves new files
  // unreadable; saved levels are read back and downloaded.
  ::umask(022);
  std::string error;
  auto web = std::make_unique<WebGame>();
  const std::string levels = std::string(kAssets) + "/levels";
  auto chooser = std::make_unique<game::LevelChooser>(levels, kLinkedLevel);
  chooser->TakeLinkedLevel();
  web->backend = game::CreateCanvasBackend(&error, std::move(chooser));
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
  UseStoredOptions(*web->program);
  // The best scores live in the local storage too, kept there at each new best.
  game::Program& program = *web->program;
  program.Scores.LoadText(game::StoredText("scores"));
  program.Scores.OnRecord = [&program] { game::StoreText("scores", program.Scores.Text()); };
  auto mode_changed = std::move(program.Form3->OnModeChange);
  program.Form3->OnModeChange = [mode_changed](bool challenge) {
    mode_changed(challenge);
    game::SetPageChallenge(challenge);
  };
  game::SetPageChallenge(program.Challenge->On());
  if (game::FragmentParameter(game::PageFragment(), "mode") == "challenge") program.StartInChallenge();
  // The editor's links open this page; what it saves is downloaded.
  game::TEditorForm& editor = web->program->Editor();
  editor.SharePage = game::PageAddress();
  editor.Deliver = [](const std::string& file) {
    game::DownloadFromPage(file);
    return "Saved: " + std::filesystem::path(file).filename().string() + " is downloaded.";
  };
  web->program->Start();
  std::puts("The game has started.");
  // The browser calls Pass at each animation frame; main returns at once.
  emscripten_set_main_loop_arg(Pass, web.release(), 0, false);
  return 0;
}

// The program: loads the assets, creates the two forms and runs the loop.
#pragma once

#include <memory>
#include <string>

#include "game/assets.h"
#include "game/main_form.h"
#include "game/start_screen.h"
#include "platform/application.h"

namespace game {

class Program {
 public:
  // Exit code when the game cannot start: an asset is missing or broken.
  static constexpr int kStartFailure = 2;

  // Loads the assets from `asset_dir` and creates the forms. Returns null with
  // a message naming the file when an asset cannot be loaded.
  // Returns null with the reason when a window cannot be made.
  static std::unique_ptr<Program> Create(Backend& backend, const std::string& asset_dir,
                                         std::string* error);
  // Create, and when the game cannot start, says why: one line on stderr and
  // the message box. The game then ends with kStartFailure.
  static std::unique_ptr<Program> CreateOrReport(Backend& backend, const std::string& asset_dir);

  // Shows the main form, maximised; the display initialises with it.
  void Start();
  // Runs the loop until the game ends; returns the exit code.
  int Run() { return app.Run(); }

  Application app;
  GameAssets assets;
  // Created once, in this order, and kept until the program ends.
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TForm3> Form3;

 private:
  Program(Backend& backend, GameAssets loaded);
};

}  // namespace game

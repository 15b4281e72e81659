// The program: loads the assets, creates the two forms and runs the loop.
#pragma once

#include <memory>
#include <string>

#include "editor/editor_form.h"
#include "game/assets.h"
#include "game/best_scores.h"
#include "game/challenge_run.h"
#include "game/main_form.h"
#include "game/settings.h"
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

  // Reads the options from this file now and saves them there whenever the
  // player changes one. Without it they last until the game ends.
  void UseSettingsFile(const std::string& path);
  // Keeps Challenge's best scores in this file. Without it they last until
  // the game ends.
  void UseScoresFile(const std::string& path);
  // Challenge from the start, whatever the options say, until the player
  // chooses a mode under Option.
  void StartInChallenge();

  // Shows the main form, maximised; the display initialises with it.
  void Start();
  // Starts with the level editor on `file` instead of the start screen;
  // leaving the editor ends the game. An empty name asks for the file with
  // the open dialog, and the game ends when none is chosen. False with the
  // reason when the file exists but cannot be read.
  bool StartEditing(const std::string& file, std::string* error);
  // The level editor, made when first wanted.
  TEditorForm& Editor();
  // Runs the loop until the game ends; returns the exit code.
  int Run() { return app.Run(); }

  Application app;
  GameAssets assets;
  // Created once, in this order, and kept until the program ends.
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TForm3> Form3;
  std::unique_ptr<TEditorForm> EditorForm;
  BestScores Scores{""};
  std::unique_ptr<ChallengeRun> Challenge;

 private:
  Program(Backend& backend, GameAssets loaded);

  SettingsFile settings_file_{""};
};

}  // namespace game

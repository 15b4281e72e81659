// The open dialog: asks the player for a file. While it is open the game's
// frames pause, its timers keep firing and its windows take no input.
#pragma once

#include <functional>
#include <string>

namespace game {

class Application;

class TOpenDialog {
 public:
  explicit TOpenDialog(Application& app) : app_(app) {}

  std::string Filter;      // "description|pattern"
  std::string DefaultExt;  // added to a name typed without an extension
  std::string InitialDir;  // where the first dialog opens
  std::string FileName;    // the last choice; a cancel leaves it as it was
  // The save mode: a name that does not exist yet is accepted too; with
  // ConfirmOverwrite the player confirms choosing one that does.
  bool SaveMode = false;
  bool ConfirmOverwrite = false;
  std::string Title = "Open";

  // Shows the dialog and waits until it closes. Returns whether a file was
  // chosen. Raises an error when no dialog can be shown.
  bool Execute();
  // Shows the dialog and returns at once; the loop waits for it as a modal
  // state, and `then` runs once it has closed, told whether a file was chosen.
  // Raises an error when no dialog can be shown.
  void ExecuteThen(std::function<void(bool chosen)> then);

 private:
  // Takes the dialog's answer: the chosen path, or "" when cancelled.
  bool Take(const std::string& answer);

  Application& app_;
};

}  // namespace game

// The system's file dialog. It runs beside the game's loop: the loop polls it,
// so the game's timers keep firing while the player chooses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace game {

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // Opens the dialog; false with the reason when none can be shown.
  virtual bool Start(const OpenDialogRequest& request, std::string* error) = 0;
  // nullopt while it is open; then the chosen path, or "" for a cancel (also
  // when the dialog failed).
  virtual std::optional<std::string> Poll() = 0;
};

// This system's dialog.
std::unique_ptr<FileDialog> CreateFileDialog();

}  // namespace game

// The level file dialog of the web page: a small chooser over the canvas
// with the bundled levels by name and "Open a file from this computer". A
// file from the computer is copied into the page's file system and loaded
// from there, as any other level file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/os/file_dialog.h"

namespace game {

class LevelChooser : public FileDialog {
 public:
  // `bundled_dir` holds the bundled levels (*.csh); `linked_level`, when not
  // empty, is the path of a level that came with the page's address: the
  // first dialog answers it at once, without showing the chooser.
  LevelChooser(std::string bundled_dir, std::string linked_level);

  bool Start(const OpenDialogRequest& request, std::string* error) override;
  std::optional<std::string> Poll() override;

 private:
  std::string bundled_dir_;
  std::string linked_level_;
  std::optional<std::string> answer_;  // set when the chooser need not be shown
  bool open_ = false;
};

}  // namespace game

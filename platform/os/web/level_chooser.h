// The level file dialog of the web page: a small chooser over the canvas
// with the bundled levels by name, the level that came with the link, and
// "Open a file from this computer". A file from the computer is copied into
// the page's file system and loaded from there, as any other level file. In
// the save mode the chooser also asks for a name: a new level, or the name
// to save as (then it offers nothing else).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/os/file_dialog.h"

namespace game {

class LevelChooser : public FileDialog {
 public:
  // `bundled_dir` holds the bundled levels (*.csh); a level that comes with
  // the page's address is kept at `linked_path`.
  LevelChooser(std::string bundled_dir, std::string linked_path);

  // Takes the level in the page's address, when there is one, as the answer
  // of the next dialog, given at once without showing the chooser, and says
  // so on the page. A broken link gets its message instead.
  void TakeLinkedLevel();

  bool Start(const OpenDialogRequest& request, std::string* error) override;
  std::optional<std::string> Poll() override;

 private:
  std::string bundled_dir_;
  std::string linked_path_;
  bool linked_ = false;  // the next dialog answers linked_path_
  std::optional<std::string> answer_;  // set when the chooser need not be shown
  bool open_ = false;
};

}  // namespace game

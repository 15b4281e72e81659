// The open dialog as a separate program (zenity, or kdialog where only that
// exists), belonging to the game's front window.
#pragma once

#include <optional>
#include <string>

#include "platform/os/file_dialog.h"
#include "platform/os/posix/helper_process.h"

namespace game {

class DialogProcess : public FileDialog {
 public:
  bool Start(const OpenDialogRequest& request, std::string* error) override;
  // nullopt while it runs; then the chosen path, or "" for a cancel (also when
  // the program failed or was killed).
  std::optional<std::string> Poll() override;
  int64_t ProcessId() const override { return process_.Pid(); }

 private:
  HelperProcess process_;
};

}  // namespace game

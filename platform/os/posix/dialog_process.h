// The open dialog as a separate program (zenity, or kdialog where only that
// exists), started without a shell, its arguments passed as a list.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/os/file_dialog.h"

namespace game {

class DialogProcess : public FileDialog {
 public:
  DialogProcess() = default;
  ~DialogProcess() override;
  DialogProcess(const DialogProcess&) = delete;
  DialogProcess& operator=(const DialogProcess&) = delete;

  bool Start(const OpenDialogRequest& request, std::string* error) override;
  // nullopt while it runs; then the chosen path, or "" for a cancel (also when
  // the program failed or was killed).
  std::optional<std::string> Poll() override;

 private:
  void Reap();
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
};

}  // namespace game

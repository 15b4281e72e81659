// The open dialog as a separate program (zenity, or kdialog where only that
// exists), started without a shell, its arguments passed as a list.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/backend.h"

namespace game {

class DialogProcess {
 public:
  DialogProcess() = default;
  ~DialogProcess();
  DialogProcess(const DialogProcess&) = delete;
  DialogProcess& operator=(const DialogProcess&) = delete;

  bool Start(const OpenDialogRequest& request, std::string* error);
  // nullopt while it runs; then the chosen path, or "" for a cancel (also when
  // the program failed or was killed).
  std::optional<std::string> Poll();

 private:
  void Reap();
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
};

}  // namespace game

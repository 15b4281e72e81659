// A helper program run beside the game (the file dialog, the error report):
// started without a shell, its arguments passed as a list, its output kept,
// and ended when the game no longer needs it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace game {

class HelperProcess {
 public:
  HelperProcess() = default;
  // Ends a program still running: SIGTERM, and SIGKILL half a second later
  // for one that ignores it, so that it never keeps the game from ending.
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  // The full path of a program on PATH, or "".
  static std::string Find(const std::string& name);

  // Starts args[0], a full path, with its standard output kept. False with
  // the reason when it cannot be started.
  bool Start(std::vector<std::string> args, std::string* reason);
  // nullopt while it runs; then its exit code, -1 when it was killed.
  std::optional<int> Poll();
  // What it wrote to its standard output (at most 64 KiB).
  const std::string& Output() const { return output_; }
  // Its process id while it runs, else 0.
  pid_t Pid() const { return pid_ > 0 ? pid_ : 0; }

 private:
  void ReadOutput();
  void Reap();
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
};

}  // namespace game

/*
 * Runs the open-file dialog as a child program and returns the path it prints. Start picks zenity,
 * or kdialog when zenity is absent, from PATH and spawns it directly with its standard output sent
 * into a non-blocking pipe. Poll drains that pipe on each call and, once waitpid reports the child
 * gone, turns a zero exit into the trimmed path and anything else into "". The destructor ends a
 * child still running, and Reap waits for it and closes the pipe.
 */
#include "platform/os/posix/dialog_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace game {
namespace {

// The full path of a program on PATH, or "".
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset the search falls back to these two folders. Empty entries, as in "::" or a
  // trailing ':', are skipped.
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The `<=` lets the entry after the last colon be tried: for "/a:/b", "/b" ends at npos, which
  // is taken as the size, and start then becomes size+1, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

DialogProcess::~DialogProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // A dialog that ignores the request, or is stopped, must not keep the
    // game from ending: after half a second it is killed.
    pid_t ended = 0;
    // Fifty tries ten milliseconds apart make the half second; waitpid with WNOHANG returns 0
    // while the child still runs.
    for (int i = 0; i < 50 && (ended = waitpid(pid_, nullptr, WNOHANG)) == 0; ++i) usleep(10'000);
    if (ended == 0) kill(pid_, SIGKILL);
    else pid_ = -1;  // already reaped: its id may be another's now
    // After SIGKILL this blocks until the child is gone; with pid_ at -1 it only closes the pipe.
    Reap();
  }
}

bool DialogProcess::Start(const OpenDialogRequest& request, std::string* error) {
  std::string dir = request.initial_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::vector<std::string> args;
  if (std::string zenity = FindProgram("zenity"); !zenity.empty()) {
    // zenity's filter takes the form "name | pattern"; the pattern serves as its own name, so a
    // pattern P becomes "P | P".
    args = {zenity, "--file-selection", "--title=" + request.title,
            "--file-filter=" + request.filter_pattern + " | " + request.filter_pattern,
            "--file-filter=All files | *"};
    if (!dir.empty()) args.push_back("--filename=" + dir);
  } else if (std::string kdialog = FindProgram("kdialog"); !kdialog.empty()) {
    // kdialog takes the start folder and the filter as plain arguments; "." starts it in the
    // current directory.
    args = {kdialog, "--title", request.title, "--getopenfilename", dir.empty() ? "." : dir,
            request.filter_pattern};
  } else {
    *error = "No file dialog program was found: install zenity (apt-get install zenity)";
    return false;
  }

  int fds[2];
  // O_CLOEXEC keeps both ends out of the child; only the copy that dup2 makes on its standard
  // output, which carries no close-on-exec flag, reaches it.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("Cannot start the file dialog: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // After this close only the child holds the write end.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = -1;
    *error = std::string("Cannot start the file dialog: ") + std::strerror(rc);
    return false;
  }
  out_fd_ = fds[0];
  // Non-blocking, so that Poll's reads return at once while the dialog is open instead of stalling
  // the game's loop.
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  output_.clear();
  return true;
}

std::optional<std::string> DialogProcess::Poll() {
  // With no child, whether never started or already finished, the result reads as a cancel.
  if (pid_ <= 0) return std::string();
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n > 0) {
      // Past 64 KiB, further chunks are dropped, but reading goes on so the pipe keeps being
      // drained.
      if (output_.size() < 65536) output_.append(buf, static_cast<size_t>(n));
      continue;
    }
    break;
  }
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return std::nullopt;
  pid_ = -1;
  // Whatever is left in the pipe.
  for (ssize_t n; (n = read(out_fd_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<size_t>(n));
  close(out_fd_);
  out_fd_ = -1;
  // A non-zero exit, a signal, or a failed wait all give "", the same as a cancel.
  if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
  while (!output_.empty() && (output_.back() == '\n' || output_.back() == '\r')) output_.pop_back();
  return output_;
}

void DialogProcess::Reap() {
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (out_fd_ >= 0) close(out_fd_);
  out_fd_ = -1;
}

std::unique_ptr<FileDialog> CreateFileDialog() { return std::make_unique<DialogProcess>(); }

}  // namespace game

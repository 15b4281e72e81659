/*
 * Runs a helper program as a child with its standard output captured through a non-blocking pipe.
 * Callers build args[0] with Find, then Start spawns it without a shell. Poll drains the output on
 * each call and, once waitpid reports the exit, drains once more, reaps the child and returns its
 * code. The destructor terminates a child that is still running.
 */
#include "platform/os/posix/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace game {

HelperProcess::~HelperProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    pid_t ended = 0;
    // Fifty waits of ten milliseconds make the half second before SIGKILL.
    for (int i = 0; i < 50 && (ended = waitpid(pid_, nullptr, WNOHANG)) == 0; ++i) usleep(10'000);
    if (ended == 0)
      kill(pid_, SIGKILL);
    else
      pid_ = -1;  // already reaped: its id may be another's now
  }
  // This blocks until a killed child is gone, and it closes the pipe even when no child ran.
  Reap();
}

std::string HelperProcess::Find(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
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

bool HelperProcess::Start(std::vector<std::string> args, std::string* reason) {
  // Clears the previous run first; if that child still runs, this waits for it to end.
  Reap();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *reason = std::strerror(errno);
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
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = -1;
    *reason = std::strerror(rc);
    return false;
  }
  out_fd_ = fds[0];
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  output_.clear();
  return true;
}

void HelperProcess::ReadOutput() {
  char buf[4096];
  // The fd check lets this run harmlessly after Reap; chunks past 64 KiB are read but dropped,
  // which keeps the pipe drained.
  for (ssize_t n; out_fd_ >= 0 && (n = read(out_fd_, buf, sizeof buf)) > 0;)
    if (output_.size() < 65536) output_.append(buf, static_cast<size_t>(n));
}

std::optional<int> HelperProcess::Poll() {
  // With no child, the result is reported as -1, the same as a kill.
  if (pid_ <= 0) return -1;
  ReadOutput();
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return std::nullopt;
  pid_ = -1;
  // This must happen before Reap closes the pipe.
  ReadOutput();  // whatever is left in the pipe
  Reap();
  // A signal or a failed wait gives -1.
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void HelperProcess::Reap() {
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (out_fd_ >= 0) close(out_fd_);
  out_fd_ = -1;
}

}  // namespace game

// Runs a piece of a test in a child process of its own: for what must start
// from a fresh process, or run as another user. The piece returns its
// problems, one line each; the child hands them back.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>

#include "harness.h"

namespace game::testing {

inline Problems InChild(const std::function<Problems()>& piece) {
  int out[2];
  if (::pipe(out) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child < 0) return {"fork failed"};
  if (child == 0) {
    ::close(out[0]);
    const Problems problems = piece();
    std::string said;
    for (const std::string& p : problems) said += p + "\n";
    const bool sent = ::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(out[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Problems problems;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) problems.push_back(line);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    problems.push_back("the child process ended with status " + std::to_string(status));
  return problems;
}

}  // namespace game::testing

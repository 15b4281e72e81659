// activate [--pid PID] [NUMBER [WPARAM LPARAM]]
//
// Posts a message to the most recently started running game of this user (on
// Windows: the one nearest the front), or to the game with process id PID.
// Without NUMBER it is the activation message, which brings the game to the
// front; the parameters default to 0.
// Numbers may be decimal, 0x-hexadecimal or negative (taken as 32 bits).
// Exit code: 0 sent, 1 no game (or it could not be reached), 2 bad usage.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "components/activ_app.h"
#include "tools/activate/post.h"

namespace {

constexpr const char* kUsage = "usage: activate [--pid PID] [NUMBER [WPARAM LPARAM]]\n";

std::optional<long long> ParseInteger(const char* text) {
  if (!*text) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 0);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

std::optional<uint32_t> ParseWord(const char* text) {
  const auto value = ParseInteger(text);
  if (!value || *value < INT32_MIN || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "activate: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<uint32_t> pid;
  std::vector<const char*> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--pid") {
      if (i + 1 >= argc) return Usage("--pid needs a process id");
      const auto value = ParseInteger(argv[++i]);
      if (!value || *value <= 0 || *value > INT32_MAX)
        return Usage("bad process id: " + std::string(argv[i]));
      pid = static_cast<uint32_t>(*value);
    } else if (arg.size() > 1 && arg[0] == '-' && !ParseInteger(arg.c_str())) {
      return Usage("unknown option: " + arg);
    } else {
      words.push_back(argv[i]);
    }
  }
  if (words.size() != 0 && words.size() != 1 && words.size() != 3)
    return Usage("give NUMBER alone or NUMBER WPARAM LPARAM");

  uint32_t number = game::ActivateMessage, wparam = 0, lparam = 0;
  uint32_t* fields[] = {&number, &wparam, &lparam};
  for (size_t i = 0; i < words.size(); ++i) {
    const auto value = ParseWord(words[i]);
    if (!value) return Usage("not a 32-bit number: " + std::string(words[i]));
    *fields[i] = *value;
  }

  std::string error;
  if (game::PostToGame(pid, number, wparam, lparam, &error) != game::PostResult::kSent) {
    std::fprintf(stderr, "activate: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

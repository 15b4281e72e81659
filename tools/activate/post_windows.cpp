// On Windows the message is a real window message: it is posted to the
// running game's window, whose message loop hands it to the game's hook.
#include "tools/activate/post.h"

#include <windows.h>

#include <vector>

namespace game {
namespace {

struct Search {
  std::optional<uint32_t> pid;
  std::vector<HWND> found;  // front to back
};

// The game's windows are SDL's, titled "Game".
BOOL CALLBACK Consider(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t class_name[16] = {};
  wchar_t title[16] = {};
  if (GetClassNameW(window, class_name, 16) == 0 || std::wstring(class_name) != L"SDL_app") return TRUE;
  if (GetWindowTextW(window, title, 16) == 0 || std::wstring(title) != L"Game") return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (search->pid && *search->pid != pid) return TRUE;
  search->found.push_back(window);
  return TRUE;
}

}  // namespace

PostResult PostToGame(std::optional<uint32_t> pid, uint32_t number, uint32_t wparam, uint32_t lparam,
                      std::string* error) {
  Search search{pid, {}};
  EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
  if (search.found.empty()) {
    *error = pid ? "no game runs with process id " + std::to_string(*pid) : "no game is running";
    return PostResult::kNoGame;
  }
  // EnumWindows goes from the front window backwards: the game the player
  // saw last gets the message.
  const HWND window = search.found.front();
  DWORD game_pid = 0;
  GetWindowThreadProcessId(window, &game_pid);
  // We were started by the player, so we may hand the game the right to
  // come to the front.
  AllowSetForegroundWindow(game_pid);
  if (!PostMessageW(window, number, wparam, static_cast<LPARAM>(lparam))) {
    *error = "the game's message queue did not take the message (error " + std::to_string(GetLastError()) + ")";
    return PostResult::kFailed;
  }
  return PostResult::kSent;
}

}  // namespace game

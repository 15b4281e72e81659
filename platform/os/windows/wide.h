// Text crosses into Windows as UTF-16 and comes back as UTF-8: inside the game
// every path and name is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace game {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace game

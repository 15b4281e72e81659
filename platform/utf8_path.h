// Paths travel through the game as UTF-8 text. The file system library takes
// them in and hands them back through these two, whatever the system's own
// encoding is (on Windows it would otherwise read them in the ANSI code page,
// and a folder named "Übungen" or "兵" could not be found).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace game

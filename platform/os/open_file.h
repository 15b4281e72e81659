// Opening a file to read it, by its UTF-8 path.
#pragma once

#include <string>

namespace game {

// Opens the file at `path` read-only and byte for byte (no line-end or Ctrl+Z
// translation); programs the game starts do not inherit it. Returns the file
// descriptor, or -1 with errno set.
int OpenToRead(const std::string& path);

}  // namespace game

// Replacing a file whole: what the game saves (levels, settings) is never
// left half-written.
#pragma once

#include <string>
#include <string_view>

namespace game {

// Writes `bytes` to `path` so that a crash or a full disk never leaves a broken
// file: they go to a new file in the same folder, which is flushed to the disk
// and then renamed over `path`. An existing file keeps its permissions. On
// failure returns false with the reason, and `path` is as it was.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace game

// SHA-256 of a run of bytes, as FIPS 180-4 defines it. The game names a level
// by the hash of its file, so a best score follows the level itself rather
// than its file name.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The digest as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace game

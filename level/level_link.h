// A level shared as a link: the page's address carries the level file's
// bytes after "#level=", in base64url without padding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The largest level file a link may carry.
inline constexpr size_t kMaxLinkedLevel = 64 * 1024;

struct LinkedLevel {
  enum class Kind { kNone, kLevel, kMalformed, kTooLarge };
  Kind kind = Kind::kNone;
  std::string bytes;    // kLevel: the level file
  std::string message;  // kMalformed, kTooLarge: what the player is told
};

// The value of the parameter `name` in an address's fragment (what follows
// "#", without it): parameters separated by "&", each "name=value". The
// first one counts; nullopt when there is none.
std::optional<std::string_view> FragmentParameter(std::string_view fragment, std::string_view name);

// Reads the level in a fragment's "level=". No level parameter gives kNone.
LinkedLevel LevelFromFragment(std::string_view fragment);

// The link that plays a level on the game's page at `page` (its address,
// e.g. "https://example.org/game/index.html"): the page followed by
// "#level=" and the level file's bytes. Nothing for a level larger than a
// link may carry.
std::optional<std::string> ShareLink(std::string_view page, std::string_view bytes);

// base64url without padding. Decoding is false when `text` is not that.
bool DecodeBase64Url(std::string_view text, std::string& out);
std::string EncodeBase64Url(std::string_view bytes);

}  // namespace game

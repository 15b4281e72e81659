// How messages show the bytes of a level file, which may be anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

enum class EscapeStyle {
  kPlain,   // printable ASCII as it is, every other byte as \xNN
  kQuoted,  // the same, and '"' and '\' with a backslash, for a quoted string
  kJson,    // as kQuoted, with \u00nn for the other bytes (single-byte text)
};

// `text` with the bytes outside printable ASCII escaped. With `max_chars`,
// only as much as fits in that many characters without cutting an escape in
// two; `used`, when given, tells how many bytes of `text` that took.
std::string Escaped(std::string_view text, EscapeStyle style, size_t max_chars = std::string::npos,
                    size_t* used = nullptr);

}  // namespace game

/*
 * Escapes the text a byte at a time into whole pieces, stopping before the first piece that would
 * run past max_chars.
 */
#include "level/escaped.h"

namespace game {

std::string Escaped(std::string_view text, EscapeStyle style, size_t max_chars, size_t* used) {
  const bool json = style == EscapeStyle::kJson;
  const char* digits = json ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    if ((c == '"' || c == '\\') && style != EscapeStyle::kPlain) {
      // Under kPlain a quote or backslash is printable and stays as it is.
      piece = {'\\', text[i]};
    } else if (c >= 0x20 && c < 0x7F) {
      piece = {text[i]};
    } else {
      piece = json ? "\\u00" : "\\x";
      piece += {digits[c >> 4], digits[c & 15]};
    }
    // Example: with max_chars 5, "ab" then byte 0x01 as \x01 would make 6, so the result is "ab"
    // and used is 2.
    if (out.size() + piece.size() > max_chars) break;
    out += piece;
  }
  if (used) *used = i;
  return out;
}

}  // namespace game

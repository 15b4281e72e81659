/*
 * Turns level files into base64url text without padding and back, and finds the "level" parameter
 * in an address fragment. LevelFromFragment runs FragmentParameter, bounds the text length,
 * decodes with DecodeBase64Url, then bounds the decoded size. ShareLink goes the other way through
 * EncodeBase64Url under the same 64 KiB limit, so any link it makes loads back.
 */
#include "level/level_link.h"

#include <cstdint>

namespace game {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives each character its position in kAlphabet, and -1 for anything else, including '=' padding,
// '+' and '/'.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

}  // namespace

bool DecodeBase64Url(std::string_view text, std::string& out) {
  out.clear();
  // Four characters carry three bytes; a lone last character carries none.
  if (text.size() % 4 == 1) return false;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int sextet = SextetOf(c);
    if (sextet < 0) return false;
    // Bits shifted out of the top of the 32-bit value are never needed: at most the low 12 bits
    // are read.
    bits = bits << 6 | static_cast<uint32_t>(sextet);
    count += 6;
    // E.g. two characters carry 12 bits: one byte comes out, and the 4 bits left over must be zero
    // below.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  // The bits left over pad the last byte and must be zero, so that each
  // level has one spelling.
  return (bits & ((1u << count) - 1)) == 0;
}

std::string EncodeBase64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : bytes) {
    bits = bits << 8 | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[bits >> count & 0x3F]);
    }
  }
  // The last partial group is shifted left so its missing low bits are zero: one byte gives 8
  // bits, one full character, then 2 bits padded with 4 zeros.
  if (count > 0) out.push_back(kAlphabet[bits << (6 - count) & 0x3F]);
  return out;
}

std::optional<std::string_view> FragmentParameter(std::string_view fragment, std::string_view name) {
  while (!fragment.empty()) {
    const size_t amp = fragment.find('&');
    const std::string_view param = fragment.substr(0, amp);
    fragment = amp == std::string_view::npos ? std::string_view() : fragment.substr(amp + 1);
    // Only an exact "name=" matches: "levels=..." and a bare "level" are passed over, and "level="
    // gives an empty value.
    if (param.size() > name.size() && param.starts_with(name) && param[name.size()] == '=')
      return param.substr(name.size() + 1);
  }
  return std::nullopt;
}

LinkedLevel LevelFromFragment(std::string_view fragment) {
  LinkedLevel result;
  const std::optional<std::string_view> found = FragmentParameter(fragment, "level");
  if (!found) return result;
  const std::string_view value = *found;
  // Checked before decoding, so a huge address costs nothing.
  if (value.size() > (kMaxLinkedLevel + 2) / 3 * 4) {
    result.kind = LinkedLevel::Kind::kTooLarge;
    result.message = "The level in the address is larger than 64 KiB, so it was not loaded.";
    return result;
  }
  // An empty value, as in "#level=", is malformed rather than an empty level.
  if (value.empty() || !DecodeBase64Url(value, result.bytes)) {
    result.bytes.clear();
    result.kind = LinkedLevel::Kind::kMalformed;
    result.message =
        "The level in the address cannot be read: it must be the level file in base64url "
        "without padding.";
    return result;
  }
  if (result.bytes.size() > kMaxLinkedLevel) {
    result.bytes.clear();
    result.kind = LinkedLevel::Kind::kTooLarge;
    result.message = "The level in the address is larger than 64 KiB, so it was not loaded.";
    return result;
  }
  result.kind = LinkedLevel::Kind::kLevel;
  return result;
}

std::optional<std::string> ShareLink(std::string_view page, std::string_view bytes) {
  // 65536 bytes encode to 87382 characters, within what LevelFromFragment accepts.
  if (bytes.size() > kMaxLinkedLevel) return std::nullopt;
  std::string link(page);
  link += "#level=";
  link += EncodeBase64Url(bytes);
  return link;
}

}  // namespace game

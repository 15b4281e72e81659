/*
 * Turns records into level-file text: the highest index becomes LastIndex, records are slotted by
 * index, and each slot becomes four CR LF lines.
 */
#include "level/level_writer.h"

#include <algorithm>

namespace game {
namespace {

constexpr const char* kLineEnd = "\r\n";

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

}  // namespace

std::string LevelText(const std::vector<LevelRecord>& records) {
  int32_t last = -1;
  for (const LevelRecord& r : records) last = std::max(last, r.index);
  std::vector<const LevelRecord*> at(static_cast<size_t>(last + 1), nullptr);
  // A later record with the same index replaces an earlier one; indices 0 and 2 give three slots,
  // slot 1 empty.
  for (const LevelRecord& r : records) at[static_cast<size_t>(r.index)] = &r;

  std::string out;
  Line(out, std::to_string(last));
  for (const LevelRecord* r : at) {
    // An empty name is written as placing nobody, its numbers dropped.
    if (!r || r->PictureName.empty()) {
      Line(out, "");
      for (int i = 0; i < 3; ++i) Line(out, "0");
      continue;
    }
    Line(out, r->PictureName);
    Line(out, std::to_string(r->StartX));
    Line(out, std::to_string(r->StartY));
    Line(out, std::to_string(r->StartDelay));
  }
  return out;
}

}  // namespace game

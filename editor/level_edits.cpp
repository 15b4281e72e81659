/*
 * Holds the editor's level and its undo history. Read fills the ten slots from a reader. Records
 * and Text turn the slots back into the file's records and text, and equality compares that text.
 * Each edit operation builds a slot's new value and hands it to Change, which is the only place an
 * edit is recorded. Undo and Redo move edits between the two lists.
 */
#include "editor/level_edits.h"

#include <algorithm>
#include <climits>

#include "level/level_writer.h"

namespace game {
namespace {

constexpr int32_t kNewDelay = 1000;
constexpr int kGrabOffset = 50;

// The upper bound is raised to the lower one so std::clamp never gets an inverted range: a
// 100-pixel soldier in an 80-pixel area gives high -20 and the result 0.
int Clamp(int64_t v, int64_t low, int64_t high) {
  return static_cast<int>(std::clamp(v, low, std::max(low, high)));
}

}  // namespace

EditorLevel EditorLevel::Read(LevelFileReader& reader) {
  EditorLevel level;
  while (std::optional<LevelRecord> record = reader.NextRecord()) {
    // Past slot 9, only records that name a picture are kept; within range, an empty name leaves
    // the slot empty.
    if (record->index >= kSlotCount) {
      if (record->name_length > 0) level.beyond.push_back(std::move(*record));
      continue;
    }
    if (record->name_length == 0) continue;
    level.slots[static_cast<size_t>(record->index)] =
        Soldier{record->PictureName, record->StartX, record->StartY, record->StartDelay};
  }
  return level;
}

std::vector<LevelRecord> EditorLevel::Records() const {
  std::vector<LevelRecord> records;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::optional<Soldier>& s = slots[static_cast<size_t>(i)];
    if (!s) continue;
    LevelRecord r;
    r.index = i;
    r.PictureName = s->picture;
    r.name_length = s->picture.size();
    r.StartX = s->x;
    r.StartY = s->y;
    r.StartDelay = s->delay;
    records.push_back(std::move(r));
  }
  records.insert(records.end(), beyond.begin(), beyond.end());
  return records;
}

std::string EditorLevel::Text() const {
  return LevelText(Records());
}

int EditorLevel::SlotsUsed() const {
  return static_cast<int>(
      std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }));
}

bool EditorLevel::operator==(const EditorLevel& other) const {
  return Text() == other.Text();
}

// Example: a click at (30, 700) in an 800 by 600 area gives x 0, clamped up from -20, and y 500,
// clamped down from 650.
std::optional<int> LevelEdits::Place(int click_x, int click_y, const PlaceArea& area) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (slot(i)) continue;
    Soldier s{"Menr", Clamp(int64_t{click_x} - kGrabOffset, 0, area.width - area.soldier_width),
              Clamp(int64_t{click_y} - kGrabOffset, 0, area.height - area.soldier_height),
              kNewDelay};
    Change(i, std::move(s));
    return i;
  }
  return std::nullopt;
}

// Returns nullopt both for an empty source and for a full level; the copy can land below `from`,
// since the search starts at slot 0.
std::optional<int> LevelEdits::Duplicate(int from) {
  if (!slot(from)) return std::nullopt;
  for (int i = 0; i < kSlotCount; ++i) {
    if (slot(i)) continue;
    Change(i, slot(from));
    return i;
  }
  return std::nullopt;
}

void LevelEdits::Move(int slot_index, int x, int y, const PlaceArea& area) {
  if (!slot(slot_index)) return;
  Soldier s = *slot(slot_index);
  s.x = Clamp(x, 0, area.width - area.soldier_width);
  s.y = Clamp(y, 0, area.height - area.soldier_height);
  Change(slot_index, std::move(s));
}

void LevelEdits::Flip(int slot_index) {
  if (!slot(slot_index)) return;
  Soldier s = *slot(slot_index);
  s.picture = s.picture == "Menr" ? "Menl" : "Menr";
  Change(slot_index, std::move(s));
}

void LevelEdits::SetPicture(int slot_index, std::string picture) {
  if (!slot(slot_index)) return;
  Soldier s = *slot(slot_index);
  s.picture = std::move(picture);
  Change(slot_index, std::move(s));
}

void LevelEdits::Remove(int slot_index) {
  Change(slot_index, std::nullopt);
}

void LevelEdits::SetDelay(int slot_index, int64_t ms) {
  if (!slot(slot_index)) return;
  Soldier s = *slot(slot_index);
  s.delay = Clamp(ms, 0, INT32_MAX);
  Change(slot_index, std::move(s));
}

// Example: delay 1000 and ms -1500 sum to -500, which SetDelay clamps to 0.
void LevelEdits::AddDelay(int slot_index, int64_t ms) {
  if (!slot(slot_index)) return;
  // A delay read as negative counts as a very long one; it starts again from 0.
  SetDelay(slot_index, std::max<int64_t>(slot(slot_index)->delay, 0) + ms);
}

// An out-of-range slot or an unchanged value records nothing and keeps the redo list.
void LevelEdits::Change(int slot_index, std::optional<Soldier> after) {
  if (slot_index < 0 || slot_index >= kSlotCount) return;
  std::optional<Soldier>& current = level_.slots[static_cast<size_t>(slot_index)];
  if (current == after) return;
  // The saved state cannot be reached again once the edits after it are dropped.
  if (saved_depth_ > done_.size()) saved_depth_ = SIZE_MAX;
  // Example: saved with two edits done, both undone, then a new edit: 2 > 0, so Modified stays
  // true until the next MarkSaved.
  done_.push_back({slot_index, current, after});
  undone_.clear();
  current = std::move(after);
}

// Undo and Redo leave saved_depth_ alone, so returning to the saved depth makes Modified false
// again.
bool LevelEdits::Undo() {
  if (done_.empty()) return false;
  Edit edit = std::move(done_.back());
  done_.pop_back();
  level_.slots[static_cast<size_t>(edit.slot)] = edit.before;
  undone_.push_back(std::move(edit));
  return true;
}

bool LevelEdits::Redo() {
  if (undone_.empty()) return false;
  Edit edit = std::move(undone_.back());
  undone_.pop_back();
  level_.slots[static_cast<size_t>(edit.slot)] = edit.after;
  done_.push_back(std::move(edit));
  return true;
}

}  // namespace game

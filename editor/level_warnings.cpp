/*
 * Builds the editor's warnings by walking the filled slots in order and checking each soldier's
 * picture, delay, position and feet. It then adds one level-wide warning per ignored record past
 * slot 9.
 */
#include "editor/level_warnings.h"

#include "level/level_check.h"
#include "level/level_loader.h"

namespace game {
namespace {

constexpr int kPlayfieldWidth = 800;
constexpr int kPlayfieldHeight = 600;

std::string Slot(int i) {
  return "Slot " + std::to_string(i) + ": ";
}

}  // namespace

std::vector<EditorWarning> LevelWarnings(const EditorLevel& level, const PictureList& pictures) {
  std::vector<EditorWarning> out;
  // After a slot whose picture is missing, later filled slots get only the never-placed warning.
  bool stopped = false;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::optional<Soldier>& s = level.slots[static_cast<size_t>(i)];
    if (!s) continue;
    if (stopped) {
      out.push_back({i, Slot(i) + "never placed: the load stops at an earlier slot"});
      continue;
    }
    const PictureItem* picture = pictures.Find(s->picture);
    if (!picture) {
      out.push_back({i, Slot(i) + "no picture \"" + ShowName(s->picture, s->picture.size()) +
                            "\": the game stops loading here"});
      stopped = true;
      continue;
    }
    if (s->delay == 0) {
      out.push_back({i, Slot(i) + "delay 0: never appears"});
    } else if (s->delay < 0) {
      // Read as uint32_t, -1 is 4294967295 ms, which at 86,400,000 ms a day prints 49 days.
      out.push_back({i, Slot(i) + "negative delay: appears only after " +
                            std::to_string(static_cast<uint32_t>(s->delay) / 86'400'000u) +
                            " days"});
    } else if (i == 0) {
      out.push_back({i, Slot(i) + "walks unseen from the start and appears where it has got to"});
    }
    // The sums are widened to int64 so a position near INT32_MAX plus the picture's size cannot
    // overflow.
    if (s->x < 0 || s->y < 0 || int64_t{s->x} + picture->Width() > kPlayfieldWidth ||
        int64_t{s->y} + picture->Height() > kPlayfieldHeight)
      out.push_back({i, Slot(i) + "not wholly inside the playfield"});
    const int64_t feet = int64_t{s->y} + kFeetRow;
    // Feet above kGrassTop or at or below the bottom edge are off the grass.
    if (feet < kGrassTop || feet >= kPlayfieldHeight)
      out.push_back({i, Slot(i) + "feet on row " + std::to_string(feet) + ", off the grass"});
  }
  for (const LevelRecord& r : level.beyond)
    out.push_back({-1, "Record " + std::to_string(r.index) +
                           ": places nobody (the game uses records 0 to 9)"});
  return out;
}

}  // namespace game

// The level as the editor holds it, and its edits: every change is one edit
// of one slot, kept in a list so that it can be undone and redone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/level_reader.h"
#include "platform/playfield_fit.h"
#include "rules/game_state.h"

namespace game {

// The record of one of the slots 0 to 9 that places somebody.
struct Soldier {
  std::string picture;  // "Menr", "Menl", or a name the game may lack
  int32_t x = 0, y = 0;
  int32_t delay = 0;  // milliseconds; 0: the soldier never appears
  bool operator==(const Soldier&) const = default;
};

struct EditorLevel {
  std::array<std::optional<Soldier>, kSlotCount> slots;
  // Records from 10 on, as read: the game ignores them, saving keeps them.
  std::vector<LevelRecord> beyond;

  // Reads what the game reads of a level file; records after one whose
  // picture stops the game's load are kept too.
  static EditorLevel Read(LevelFileReader& reader);
  // The records to save, slots first.
  std::vector<LevelRecord> Records() const;
  // The file's text in the plain form.
  std::string Text() const;
  int SlotsUsed() const;
  bool operator==(const EditorLevel&) const;
};

// The playfield a soldier is kept inside, and the soldier's size.
struct PlaceArea {
  int width = kPlayfieldWidth, height = kPlayfieldHeight;
  int soldier_width = 100, soldier_height = 100;
};

class LevelEdits {
 public:
  explicit LevelEdits(EditorLevel level = {}) : level_(std::move(level)) {}

  const EditorLevel& level() const { return level_; }
  const std::optional<Soldier>& slot(int i) const { return level_.slots[static_cast<size_t>(i)]; }

  // A soldier "Menr" in the lowest free slot, its top-left corner 50 pixels
  // up and left of the click, kept inside the area, delay 1000 ms. Returns the
  // slot, or nullopt when all ten are taken.
  std::optional<int> Place(int click_x, int click_y, const PlaceArea& area);
  // A copy of the soldier in `slot` in the lowest free slot; returns that
  // slot, or nullopt when all ten are taken.
  std::optional<int> Duplicate(int slot);
  // Moves a soldier's top-left corner to (x, y), kept inside the area.
  void Move(int slot, int x, int y, const PlaceArea& area);
  // Turns "Menr" into "Menl" and back (any other picture becomes "Menr").
  void Flip(int slot);
  // Any name: one the game lacks is the author's to see in the findings.
  void SetPicture(int slot, std::string picture);
  void Remove(int slot);
  // Sets the delay, kept from 0 to the largest the file holds.
  void SetDelay(int slot, int64_t ms);
  void AddDelay(int slot, int64_t ms);

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }

  // Whether the level differs from the one last saved (or opened).
  bool Modified() const { return saved_depth_ != done_.size(); }
  void MarkSaved() { saved_depth_ = done_.size(); }

 private:
  struct Edit {
    int slot;
    std::optional<Soldier> before, after;
  };
  // Records and applies an edit; an edit that changes nothing is not kept.
  void Change(int slot, std::optional<Soldier> after);

  EditorLevel level_;
  std::vector<Edit> done_, undone_;
  // How many edits were done at the last save; none when that state is gone.
  size_t saved_depth_ = 0;
};

}  // namespace game

// What in a level surprises its author, said in the editor beside the level.
#pragma once

#include <string>
#include <vector>

#include "editor/level_edits.h"
#include "platform/picture_list.h"

namespace game {

struct EditorWarning {
  int slot = -1;  // -1: the level as a whole, or a record from 10 on
  std::string text;
};

// In slot order: slot 0's soldier walking before it is seen, soldiers that
// never appear, soldiers not wholly on the playfield or with their feet off
// the grass, pictures the game lacks; then the records the game ignores.
std::vector<EditorWarning> LevelWarnings(const EditorLevel& level, const PictureList& pictures);

}  // namespace game

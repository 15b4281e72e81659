// Finding and loading the game's pictures and sounds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/picture_list.h"
#include "platform/wav.h"

namespace game {

struct GameAssets {
  PictureList pictures;                // the picture list, in inventory order
  std::vector<Wave> sounds;            // the sound list, in inventory order
  std::array<Image, 4> buttons;        // New Game, Load Game, Option, Quit
  std::string levels_dir;              // the bundled sample levels
};

// The assets folder for a program in `program_dir`: beside it when run from
// the build tree, or the installed data folder. Never the working directory.
std::string FindAssetDir(const std::string& program_dir);

// Loads every asset, checking it against the inventory. On failure returns
// nullopt with a message that names the file.
std::optional<GameAssets> LoadAssets(const std::string& dir, std::string* error);

}  // namespace game

// What the game rules reach of the main form: the state, the sprite engine,
// the picture and sound lists and the game's timers.
#pragma once

#include <array>

#include "platform/picture_list.h"
#include "platform/sound_list.h"
#include "platform/sprite.h"
#include "platform/timer.h"
#include "rules/game_state.h"

namespace game {

struct Rules {
  GameState& state;
  SpriteEngine& engine;
  const PictureList& images;
  TDXWaveList& sounds;
  std::array<TTimer*, kSlotCount> start_timers{};
  std::array<TTimer*, kSlotCount> death_timers{};
  TTimer* pointdead = nullptr;

  EnemySlot& Slot(int slot) { return state.EnemySlots[slot]; }
};

}  // namespace game

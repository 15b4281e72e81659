// What the game rules reach of their play session: the state, the sprite
// engine, the pictures, the session's timers and the events it hands back.
#pragma once

#include <array>
#include <vector>

#include "platform/picture_list.h"
#include "platform/sprite.h"
#include "platform/timer.h"
#include "rules/game_state.h"
#include "rules/play_events.h"

namespace game {

struct Rules {
  GameState& state;
  SpriteEngine& engine;
  const PictureList& images;
  TimerList& clock;
  std::vector<PlayEvent>& events;
  std::array<TTimer*, kSlotCount> start_timers{};
  std::array<TTimer*, kSlotCount> death_timers{};
  TTimer* pointdead = nullptr;
  int shot_hits = 0;  // soldiers the shot marker on the playfield has hit
  bool running_off = false;  // the walkers no longer turn at the edges

  EnemySlot& Slot(int slot) { return state.EnemySlots[slot]; }
  void Emit(PlayEvent event) {
    event.at = clock.Now();
    events.push_back(event);
  }
};

}  // namespace game

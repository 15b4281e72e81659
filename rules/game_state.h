// The game's play state: ten enemy slots, the direction all walkers share,
// and the single shot marker. Everything starts at zero and nothing resets it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/sprite.h"

namespace game {

class TPoint1;

constexpr int kSlotCount = 10;

struct EnemySlot {
  // The walker most recently placed in this slot. It keeps naming that walker
  // after it is freed, and then reads as null.
  SpriteRef<ImageSprite> SlotSprite;
  int32_t WalkFlag = 0;  // 1: the slot's walker walks
};

struct GameState {
  std::array<EnemySlot, kSlotCount> EnemySlots;
  int32_t WalkDirection = 0;  // 0: every walker walks rightwards; 1: leftwards
  int32_t ShotActive = 0;     // 1 while a shot marker is on the playfield
  SpriteRef<TPoint1> ShotMarker;
};

// What ties each slot to the main form: its walker class is TEnemy (slot 0),
// TEnemy1 ... TEnemy9; its start timer places the walker after its delay; its
// death timer removes the walker after it was hit.
struct SlotBinding {
  std::string_view start_timer;
  std::string_view death_timer;
  uint32_t death_interval;  // milliseconds
};

inline constexpr std::array<SlotBinding, kSlotCount> kSlots{{
    {"t1", "Enemyddd", 1000},
    {"t2", "Enemydd1", 1100},
    {"t3", "Enemyd2", 1000},
    {"t4", "Enemyd3", 1000},
    {"t5", "Enemyd4", 1000},
    {"t6", "Enemyd5", 1000},
    {"t7", "Enemyd6", 1000},
    {"t8", "Enemyd7", 1000},
    {"t9", "Enemyd8", 1000},
    {"t10", "Enemyd9", 1000},
}};

}  // namespace game

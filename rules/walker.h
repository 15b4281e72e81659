// The walkers: soldiers that walk left and right together, animate, and die
// when their hit scan finds the shot marker. The ten walker classes differ
// only in the slot they serve.
#pragma once

#include "platform/sprite.h"
#include "rules/rules.h"

namespace game {

template <int SlotIndex>
class Walker : public ImageSprite {
 public:
  static_assert(SlotIndex >= 0 && SlotIndex < kSlotCount);
  static constexpr int kSlot = SlotIndex;

  Walker(SpriteEngine& engine, Rules& rules) : ImageSprite(engine), rules_(rules) {}

  void MoveStep(int move_count) override;
  void OnHit(Sprite& other, bool& done) override;

 private:
  // The walker the slot names, or this one once that walker has been freed.
  ImageSprite& Named();

  Rules& rules_;
};

extern template class Walker<0>;
extern template class Walker<1>;
extern template class Walker<2>;
extern template class Walker<3>;
extern template class Walker<4>;
extern template class Walker<5>;
extern template class Walker<6>;
extern template class Walker<7>;
extern template class Walker<8>;
extern template class Walker<9>;

using TEnemy = Walker<0>;
using TEnemy1 = Walker<1>;
using TEnemy2 = Walker<2>;
using TEnemy3 = Walker<3>;
using TEnemy4 = Walker<4>;
using TEnemy5 = Walker<5>;
using TEnemy6 = Walker<6>;
using TEnemy7 = Walker<7>;
using TEnemy8 = Walker<8>;
using TEnemy9 = Walker<9>;

// Creates the walker of a slot's class on the engine.
ImageSprite* CreateWalker(Rules& rules, int slot);

// Walking: 5 pixels per frame at the move count of 50.
inline constexpr double kLeftEdge = 0.0;
inline constexpr double kRightEdge = 580.0;
inline constexpr double kStepFactor = 0.1;
inline constexpr double kWalkFrameRate = 0.003;
inline constexpr double kDeathFrameRate = 0.006;

}  // namespace game

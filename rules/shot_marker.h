// The shot marker: a short-lived ring under the cursor. It does nothing by
// itself; walkers find it with their own hit scans.
#pragma once

#include "platform/sprite.h"
#include "rules/rules.h"

namespace game {

class TPoint1 : public ImageSprite {
 public:
  TPoint1(SpriteEngine& engine, Rules& rules) : ImageSprite(engine), rules_(rules) {}

  void MoveStep(int) override {}

  // ArmDeathTimer0 ... ArmDeathTimer9: enables the slot's death timer.
  template <int Slot>
  void ArmDeathTimer() {
    rules_.death_timers[Slot]->SetEnabled(true);
  }

 private:
  Rules& rules_;
};

}  // namespace game

#include "rules/game_timers.h"

namespace game {

void StartTimerFired(Rules& rules, int slot) {
  EnemySlot& s = rules.Slot(slot);
  // A walker that is already gone stays gone. The slot still starts walking,
  // as it always does: a walker left from an earlier level in the same slot
  // walks on with it rather than standing frozen.
  if (ImageSprite* walker = s.SlotSprite.get()) {
    walker->Shown = true;
    rules.Emit({.kind = PlayEventKind::kSoldierOn, .slot = slot, .soldier = walker});
  }
  s.WalkFlag = 1;
  rules.start_timers[slot]->SetEnabled(false);
}

void DeathTimerFired(Rules& rules, int slot) {
  // Removes the walker the slot names now; one that is already gone is left alone.
  if (ImageSprite* walker = rules.Slot(slot).SlotSprite.get()) {
    walker->Kill();
    rules.Emit({.kind = PlayEventKind::kSoldierGone, .slot = slot, .soldier = walker});
  }
  rules.death_timers[slot]->SetEnabled(false);
}

void Timer2Fired(Rules& rules, TTimer& timer2) {
  rules.Slot(0).WalkFlag = 1;
  timer2.SetEnabled(false);
}

}  // namespace game

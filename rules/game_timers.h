// The game's one-shot timers: each slot's start timer shows its walker and
// sets it walking; its death timer removes the walker after its death
// animation; Timer2 sets slot 0 walking once, a second after start.
#pragma once

#include "rules/rules.h"

namespace game {

// t1Timer ... t10Timer.
void StartTimerFired(Rules& rules, int slot);
// EnemydddTimer, Enemydd1Timer, Enemyd2Timer ... Enemyd9Timer.
void DeathTimerFired(Rules& rules, int slot);
// Timer2Timer; `timer2` is the timer itself.
void Timer2Fired(Rules& rules, TTimer& timer2);

}  // namespace game

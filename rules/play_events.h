// What a play session hands back: what happened, in order, for the form to
// play and for a mode's scoring to count.
#pragma once

#include <cstdint>

namespace game {

enum class PlayEventKind {
  kSound,          // `sound`: the sound list position to play
  kShot,           // a shot marker went down at (`x`, `y`)
  kHit,            // the shot marker hit `soldier` of `slot`
  kShotOver,       // the shot marker's time is over; `hits` soldiers it hit
  kReload,         // the right button: the reload sounds play
  kSoldierPlaced,  // a level put `soldier` in `slot`, hidden until its delay is over
  kSoldierOn,      // `slot`'s delay is over: its soldier shows and walks
  kSoldierGone,    // `slot`'s soldier left the playfield after its death
};

struct PlayEvent {
  PlayEventKind kind;
  int64_t at = 0;  // microseconds on the session's clock
  int slot = -1;
  const void* soldier = nullptr;  // which walker: the same for all its events
  int sound = -1;
  int x = 0, y = 0;
  int hits = 0;
  int64_t delay = 0;  // kSoldierPlaced: milliseconds until it shows
};

}  // namespace game

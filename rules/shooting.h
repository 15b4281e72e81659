// Shooting: a left click puts the shot marker under the cursor for 250 ms and
// plays the shot; one marker at a time. The right button plays the reload.
// The sounds go out as events, for the form to play.
#pragma once

#include <cstdint>

#include "platform/event.h"
#include "rules/rules.h"

namespace game {

// Sound list positions.
inline constexpr int kShotSound = 0;
inline constexpr int kReloadInSound = 2;
inline constexpr int kReloadOutSound = 3;
inline constexpr int kDryFireSound = 4;  // Challenge: no rounds left

// The click point lies this far right of and below the marker's corner.
inline constexpr int kMarkerOffset = 8;

// DXDrawMouseDown: a press on the playfield at (x, y) in playfield pixels.
void MouseDownOnPlayfield(Rules& rules, MouseButton button, int x, int y);
// pointdeadTimer: the marker's time is over.
void ShotMarkerExpired(Rules& rules);

}  // namespace game

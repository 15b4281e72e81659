/*
 * Turns a press into a shot or a reload and ends the shot when its timer fires. ShotActive allows
 * one marker at a time: a left press while it is 1 does nothing until ShotMarkerExpired clears it.
 * Each sound goes out as an event for the form to play.
 */
#include "rules/shooting.h"

#include "rules/shot_marker.h"

namespace game {

void MouseDownOnPlayfield(Rules& rules, MouseButton button, int x, int y) {
  GameState& state = rules.state;
  if (button == MouseButton::kRight) {
    // Both start at once and sound together.
    rules.Emit({.kind = PlayEventKind::kReload});
    rules.Emit({.kind = PlayEventKind::kSound, .sound = kReloadInSound});
    rules.Emit({.kind = PlayEventKind::kSound, .sound = kReloadOutSound});
    return;
  }
  if (button != MouseButton::kLeft || state.ShotActive != 0) return;

  TPoint1* marker = rules.engine.Create<TPoint1>(rules);
  state.ShotMarker = marker;
  marker->SetFrames(&rules.images.FindPicture("shot1"));
  // A click at (100, 50) puts the marker's corner at (92, 42).
  marker->PosX = x - kMarkerOffset;
  marker->PosY = y - kMarkerOffset;
  marker->PixelExact = true;
  rules.Emit({.kind = PlayEventKind::kShot, .x = x, .y = y});
  rules.Emit({.kind = PlayEventKind::kSound, .sound = kShotSound});
  // Reset before the walkers' hit scans count this marker.
  rules.shot_hits = 0;
  state.ShotActive = 1;
  rules.pointdead->SetEnabled(true);
}

void ShotMarkerExpired(Rules& rules) {
  GameState& state = rules.state;
  // A firing with no marker out emits no kShotOver.
  if (state.ShotActive == 1) {
    if (TPoint1* marker = state.ShotMarker.get()) marker->Kill();
    state.ShotActive = 0;
    rules.Emit({.kind = PlayEventKind::kShotOver, .hits = rules.shot_hits});
  }
  rules.pointdead->SetEnabled(false);
}

}  // namespace game

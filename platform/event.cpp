/*
 * Maps each event type to a fixed message number, where the mouse button or the Alt modifier
 * chooses between variants.
 */
#include "platform/event.h"

namespace game {

uint32_t MessageNumber(const Event& e) {
  switch (e.type) {
    case EventType::kMouseDown:
      // Any button other than left or right, that is the middle one, takes the third value.
      return e.button == MouseButton::kLeft ? 0x0201 : e.button == MouseButton::kRight ? 0x0204 : 0x0207;
    case EventType::kMouseUp:
      return e.button == MouseButton::kLeft ? 0x0202 : e.button == MouseButton::kRight ? 0x0205 : 0x0208;
    case EventType::kMouseMove:
      return 0x0200;
    case EventType::kMouseWheel:
      return 0x020A;
    case EventType::kKeyDown:
      return (e.shift & kAlt) ? 0x0104 : 0x0100;
    case EventType::kWindowClose:
      return 0x0010;
    case EventType::kWindowExpose:
      return 0x000F;
    case EventType::kWindowInactive:
      return 0x0008;  // the keyboard went elsewhere
    case EventType::kMessage:
      return e.number;
    case EventType::kQuit:
      return 0x0012;
  }
  // This is reached only for a type value outside the listed ones.
  return 0;
}

}  // namespace game

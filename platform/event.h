// What the outside world tells the game, translated at the backend's boundary.
#pragma once

#include <cstdint>

namespace game {

using WindowId = int;  // 0: no window

enum class MouseButton { kLeft, kRight, kMiddle };

// Modifier keys held with a key or a mouse button.
enum ShiftState : uint32_t { kShift = 1, kCtrl = 2, kAlt = 4 };

enum class EventType {
  kMouseDown,
  kMouseUp,
  kMouseMove,
  kMouseWheel,  // `wheel` notches, up positive, at the pointer's place
  kKeyDown,
  kWindowClose,   // the window manager asks the window to close
  kWindowExpose,  // the window must be repainted
  kWindowInactive,  // the window lost the keyboard or was minimised, or the page was hidden
  kMessage,       // a numbered message from another program (see the activator)
  kQuit,          // the process is asked to end (signals, session end)
};

struct Event {
  EventType type = EventType::kQuit;
  WindowId window = 0;
  MouseButton button = MouseButton::kLeft;
  int x = 0, y = 0;       // window pixels
  int wheel = 0;          // kMouseWheel: notches turned, away from the player positive
  int key = 0;            // virtual-key code: letters are their upper-case ASCII
  uint32_t shift = 0;     // ShiftState bits
  uint32_t number = 0;    // kMessage: the message number
  uint32_t wparam = 0, lparam = 0;
};

// Virtual-key codes of the keys the game and its editor use besides letters
// and digits (which are their ASCII codes).
enum VirtualKey : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
  kKeyF4 = 0x73,
  kKeyComma = 0xBC,
  kKeyPeriod = 0xBE,
};

// The Windows-style message number of an event, as the application's message
// hook sees it. Only kMessage events carry a number of their own.
uint32_t MessageNumber(const Event& e);

}  // namespace game

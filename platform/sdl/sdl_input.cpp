/*
 * Turns SDL mouse and keyboard events into the game's Event. KeyOf maps key symbols to the game's
 * key codes, ShiftOf folds SDL modifier bits into the game's shift flags, and TranslateInput picks
 * the event kind and fills in position, button, wheel or key.
 */
#include "platform/sdl/sdl_input.h"

namespace game {
namespace {

int KeyOf(SDL_Keycode sym) {
  // Lower-case letters come out as their upper-case code, so 'q' (113) gives 113 - 97 + 65 = 81,
  // which is 'Q'; digits keep their own code.
  if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
  if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
  // Keypad digits map onto the main row: keypad 3 gives '1' + 2, which is '3'.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<int>('1' + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0:
      return '0';
    case SDLK_F4:
      return kKeyF4;
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyReturn;
    case SDLK_BACKSPACE:
      return kKeyBack;
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_DELETE:
      return kKeyDelete;
    case SDLK_TAB:
      return kKeyTab;
    case SDLK_COMMA:
      return kKeyComma;
    case SDLK_PERIOD:
      return kKeyPeriod;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_UP:
      return kKeyUp;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_DOWN:
      return kKeyDown;
    default:
      // 0 marks a key the game does not use, and TranslateInput drops such presses.
      return 0;
  }
}

uint32_t ShiftOf(Uint16 mod) {
  uint32_t shift = 0;
  if (mod & KMOD_SHIFT) shift |= kShift;
  if (mod & KMOD_CTRL) shift |= kCtrl;
  if (mod & KMOD_ALT) shift |= kAlt;
  return shift;
}

}  // namespace

bool TranslateInput(const SDL_Event& e, TouchClicks touch, Event& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // With kIgnore, both the press and the release of a touch are dropped, so the game never
      // sees half a click.
      if (e.button.which == SDL_TOUCH_MOUSEID && touch == TouchClicks::kIgnore) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::kMouseDown : EventType::kMouseUp;
      out.x = e.button.x;
      out.y = e.button.y;
      // The modifiers are read from SDL's current state, because a button event carries none.
      out.shift = ShiftOf(SDL_GetModState());
      // Any other button returns false after `out` is already partly written, so only the return
      // value tells whether `out` is usable.
      if (e.button.button == SDL_BUTTON_LEFT) out.button = MouseButton::kLeft;
      else if (e.button.button == SDL_BUTTON_RIGHT) out.button = MouseButton::kRight;
      else if (e.button.button == SDL_BUTTON_MIDDLE) out.button = MouseButton::kMiddle;
      else return false;
      return true;
    // Motion sets only the type and the position; shift and button keep whatever `out` held
    // before.
    case SDL_MOUSEMOTION:
      out.type = EventType::kMouseMove;
      out.x = e.motion.x;
      out.y = e.motion.y;
      return true;
    case SDL_MOUSEWHEEL:
      // Touch scrolls and purely sideways scrolls are dropped. A flipped direction is negated so a
      // positive wheel value always means the same way: y = 1 when flipped gives -1.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
      out.type = EventType::kMouseWheel;
      out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // The position is the pointer's current one, read from SDL.
      SDL_GetMouseState(&out.x, &out.y);
      out.shift = ShiftOf(SDL_GetModState());
      return true;
    case SDL_KEYDOWN:
      out.key = KeyOf(e.key.keysym.sym);
      if (out.key == 0) return false;
      out.type = EventType::kKeyDown;
      // Key modifiers come with the event itself, unlike those of mouse buttons.
      out.shift = ShiftOf(e.key.keysym.mod);
      return true;
    default:
      return false;
  }
}

}  // namespace game

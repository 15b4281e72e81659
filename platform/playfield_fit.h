// Where the playfield shows on a screen of any size, and which playfield
// pixel a screen pixel shows. Plain arithmetic, shared by presenting, the
// mouse and the cross-hair so that all three agree to the pixel.
#pragma once

#include "platform/surface.h"

namespace game {

// The playfield, in its own pixels.
inline constexpr int kPlayfieldWidth = 800;
inline constexpr int kPlayfieldHeight = 600;

enum class PlayfieldSize {
  kOneToOne,        // pixel for pixel in the top-left corner
  kWholeMultiples,  // the largest whole factor that fits, centred
  kFitToScreen,     // the largest 4:3 picture that fits, centred
};

// The playfield's rectangle on a screen of `screen_w` by `screen_h` pixels.
// Enlarged either way it is centred; a picture that cannot fit stays 1:1.
Rect PlacePlayfield(int screen_w, int screen_h, int field_w, int field_h, PlayfieldSize size);

// Whether the playfield is centred over a black margin rather than in the
// corner over the form's own colour.
inline bool Centred(PlayfieldSize size) {
  return size != PlayfieldSize::kOneToOne;
}

// The playfield pixel shown at screen pixel (x, y), for a playfield shown at
// `shown`: the one whose area covers the screen pixel's centre, which is also
// the one a smooth stretch weighs most there. Points outside are clamped to
// the nearest edge pixel.
void ShownToPlayfield(const Rect& shown, int field_w, int field_h, int x, int y, int& px, int& py);

// The whole factor to enlarge pixel for pixel before the final smooth stretch
// to `shown`: the smallest that reaches the shown size, so the smooth stretch
// only ever shrinks by less than half and blends at most one screen pixel
// between neighbouring playfield pixels. 1 when no enlargement is needed.
int PixelFactor(const Rect& shown, int field_w, int field_h);

}  // namespace game

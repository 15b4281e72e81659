// Enlarges a picture to any size, crisp and even: every source pixel covers
// exactly its share of the destination, and only a destination pixel that
// straddles two source pixels blends them, by the area each covers. Whole
// factors come out pixel for pixel. For displays that stretch on the
// processor; the result matches ShownToPlayfield: the source pixel a screen
// pixel maps to is always one that covers at least half of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace game {

class SharpScaler {
 public:
  // Writes the picture enlarged to `width` by `height` (each at least the
  // source's) into `out`, rows `pitch` pixels apart.
  void Scale(const Surface& source, int width, int height, Pixel* out, int pitch);

 private:
  struct Tap {
    int first;       // the source pixel that covers the start of this one
    uint32_t share;  // how much of this one `next` covers, in 256ths
  };
  static void Taps(int source, int dest, std::vector<Tap>& taps);

  int source_w_ = 0, source_h_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<Pixel> wide_[2];  // source rows stretched across
};

}  // namespace game

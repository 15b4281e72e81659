/*
 * Pixel buffers whose whole-surface Fill is deferred: it only records a colour, and the next row
 * or data access writes it, unless a drawer first takes it over with TakePendingFill. Clipped
 * fills and copies work on rectangles cut down by Intersect.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace game {

// Disjoint rectangles give an inverted result, which Empty reports, so callers test it before
// using it.
Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Surface::Surface(int width, int height, Pixel fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Surface::Resize(int width, int height, Pixel fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A same-size resize returns here, keeping the pixels and any pending fill; any other size
  // replaces everything, the pending fill included.
  if (width == width_ && height == height_) return;
  *this = Surface(width, height, fill);
}

void Surface::Fill(Pixel colour) {
  fill_colour_ = colour;
  fill_pending_ = true;
}

bool Surface::TakePendingFill(Pixel* colour) {
  if (!fill_pending_) return false;
  fill_pending_ = false;
  *colour = fill_colour_;
  return true;
}

void Surface::ApplyFill() const {
  fill_pending_ = false;
  if (fill_colour_ == 0) {
    std::memset(pixels_.data(), 0, pixels_.size() * sizeof(Pixel));
  } else {
    std::fill(pixels_.begin(), pixels_.end(), fill_colour_);
  }
}

void Surface::FillRect(Rect r, Pixel colour) {
  r = Intersect(r, bounds());
  if (r.Empty()) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, colour);
}

// Source rows start at the clipped offset: a 10-pixel-wide src drawn at x = -3 is copied from its
// column 3, 7 pixels wide.
void Surface::Draw(const Surface& src, int x, int y, bool keyed, Pixel key) {
  Rect dst = Intersect({x, y, x + src.width(), y + src.height()}, bounds());
  if (dst.Empty()) return;
  for (int dy = dst.top; dy < dst.bottom; ++dy) {
    const Pixel* s = src.row(dy - y) + (dst.left - x);
    Pixel* d = row(dy) + dst.left;
    if (!keyed) {
      std::memcpy(d, s, sizeof(Pixel) * dst.Width());
      continue;
    }
    for (int i = 0; i < dst.Width(); ++i)
      if (s[i] != key) d[i] = s[i];
  }
}

}  // namespace game

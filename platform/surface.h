// Pixel surfaces: the back surface, form canvases and off-screen bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// 0x00RRGGBB. Colours given as $00BBGGRR values are converted with FromColorRef.
using Pixel = uint32_t;

constexpr Pixel Rgb(int r, int g, int b) {
  return (Pixel(r & 255) << 16) | (Pixel(g & 255) << 8) | Pixel(b & 255);
}
// A colour value laid out $00BBGGRR (red in the low byte), as forms store them.
constexpr Pixel FromColorRef(uint32_t c) { return Rgb(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect&) const = default;
};
Rect Intersect(const Rect& a, const Rect& b);

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Pixel fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  Pixel* row(int y) {
    Settle();
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const Pixel* row(int y) const {
    Settle();
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const Pixel* data() const {
    Settle();
    return pixels_.data();
  }
  Pixel At(int x, int y) const { return row(y)[x]; }
  void Set(int x, int y, Pixel p) { row(y)[x] = p; }

  // Keeps the content where the size is unchanged.
  void Resize(int width, int height, Pixel fill = 0);
  // The fill is deferred until the pixels are next touched: a frame is
  // cleared and then mostly covered by its background, and a background that
  // covers the whole surface can write the fill colour itself, where it is
  // transparent, in the same pass (see TakePendingFill).
  void Fill(Pixel colour);
  // For a drawer that is about to write every pixel of the surface: whether a
  // fill is pending, and its colour. The fill is handed over, and the pixels
  // are left as they were, for the caller to overwrite every one of them.
  bool TakePendingFill(Pixel* colour);
  void FillRect(Rect r, Pixel colour);  // clipped to the surface
  // Copies src onto this surface at (x, y), skipping src pixels equal to key when keyed.
  void Draw(const Surface& src, int x, int y, bool keyed = false, Pixel key = 0);

 private:
  // Applies a deferred fill; reading a surface applies it too, hence mutable.
  void Settle() const {
    if (fill_pending_) ApplyFill();
  }
  void ApplyFill() const;

  int width_ = 0, height_ = 0;
  mutable std::vector<Pixel> pixels_;
  mutable bool fill_pending_ = false;
  Pixel fill_colour_ = 0;
};

}  // namespace game

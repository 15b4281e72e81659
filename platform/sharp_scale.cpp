#include "platform/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace game {
namespace {

// `a` and `b` mixed, b weighing w/256.
inline Pixel Mix(Pixel a, Pixel b, uint32_t w) {
  const uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w + 0x008000u) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Two rows mixed byte by byte, b weighing w/256: a loop the compiler turns
// into vector instructions.
void MixRow(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, size_t n) {
  const uint16_t wb = static_cast<uint16_t>(w), wa = static_cast<uint16_t>(256 - w);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
}

}  // namespace

void SharpScaler::Taps(int source, int dest, std::vector<Tap>& taps) {
  taps.resize(static_cast<size_t>(dest));
  // Destination pixel d spans [d * source, (d + 1) * source) in 1/dest of a
  // source pixel; it reaches into the next source pixel past the boundary.
  for (int d = 0; d < dest; ++d) {
    const int64_t start = int64_t{d} * source, end = start + source;
    const int first = static_cast<int>(start / dest);
    const int64_t boundary = int64_t{first + 1} * dest;
    uint32_t share = 0;
    if (end > boundary && first + 1 < source)
      share = static_cast<uint32_t>(((end - boundary) * 256 + source / 2) / source);
    taps[static_cast<size_t>(d)] = {first, share};
  }
}

void SharpScaler::Scale(const Surface& source, int width, int height, Pixel* out, int pitch) {
  if (source.width() != source_w_ || source.height() != source_h_ || width != width_ || height != height_) {
    source_w_ = source.width();
    source_h_ = source.height();
    width_ = width;
    height_ = height;
    Taps(source_w_, width_, columns_);
    Taps(source_h_, height_, rows_);
    for (auto& row : wide_) row.assign(static_cast<size_t>(width_), 0);
  }
  // Each source row is stretched across once, when first needed; a
  // destination row is a copy of one stretched row or a mix of two.
  int held[2] = {-1, -1};
  auto wide = [&](int y) -> const Pixel* {
    const int slot = y & 1;
    std::vector<Pixel>& row = wide_[slot];
    if (held[slot] != y) {
      const Pixel* s = source.row(y);
      for (int x = 0; x < width_; ++x) {
        const Tap& t = columns_[static_cast<size_t>(x)];
        row[static_cast<size_t>(x)] = t.share ? Mix(s[t.first], s[t.first + 1], t.share) : s[t.first];
      }
      held[slot] = y;
    }
    return row.data();
  };
  for (int y = 0; y < height_; ++y) {
    const Tap& t = rows_[static_cast<size_t>(y)];
    Pixel* o = out + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const Pixel* a = wide(t.first);
    if (!t.share) {
      std::memcpy(o, a, static_cast<size_t>(width_) * sizeof(Pixel));
      continue;
    }
    const Pixel* b = wide(t.first + 1);
    MixRow(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), t.share,
           reinterpret_cast<uint8_t*>(o), static_cast<size_t>(width_) * sizeof(Pixel));
  }
}

}  // namespace game

/*
 * Works out where the playfield sits on the screen for each size mode, which playfield pixel a
 * screen point shows, and the whole factor to enlarge by before a smooth stretch. All three are
 * plain integer arithmetic over Rect, with no shared state.
 */
#include "platform/playfield_fit.h"

#include <algorithm>
#include <cstdint>

namespace game {

Rect PlacePlayfield(int screen_w, int screen_h, int field_w, int field_h, PlayfieldSize size) {
  int w = field_w, h = field_h;
  if (size == PlayfieldSize::kWholeMultiples) {
    // For example, 1920x1080 with 800x600 gives min(2, 1) = 1, so the result is 800x600 at (560,
    // 240); the factor never drops below 1.
    const int factor = std::max(1, std::min(screen_w / field_w, screen_h / field_h));
    w = field_w * factor;
    h = field_h * factor;
  } else if (size == PlayfieldSize::kFitToScreen && screen_w >= field_w && screen_h >= field_h) {
    // The side that runs out first sets the scale; the other follows the shape.
    if (int64_t{screen_w} * field_h <= int64_t{screen_h} * field_w) {
      w = screen_w;
      h = static_cast<int>(int64_t{screen_w} * field_h / field_w);
    } else {
      h = screen_h;
      w = static_cast<int>(int64_t{screen_h} * field_w / field_h);
    }
  }
  if (!Centred(size)) return {0, 0, w, h};
  const int left = std::max(0, (screen_w - w) / 2), top = std::max(0, (screen_h - h) / 2);
  return {left, top, left + w, top + h};
}

namespace {

// The source pixel whose span holds the centre of destination pixel `d`.
int SourceOf(int d, int dest_size, int source_size) {
  if (dest_size <= 0) return 0;
  // The centre of d lies at (d + 0.5) * source / dest, doubled here to stay integral. With dest
  // 1440 and source 800, d = 2 gives 4000 / 2880 = 1.
  const int64_t s = (int64_t{2} * d + 1) * source_size / (int64_t{2} * dest_size);
  return static_cast<int>(std::clamp<int64_t>(s, 0, source_size - 1));
}

}  // namespace

void ShownToPlayfield(const Rect& shown, int field_w, int field_h, int x, int y, int& px, int& py) {
  px = SourceOf(std::max(x - shown.left, 0), shown.Width(), field_w);
  py = SourceOf(std::max(y - shown.top, 0), shown.Height(), field_h);
}

int PixelFactor(const Rect& shown, int field_w, int field_h) {
  if (field_w <= 0 || field_h <= 0) return 1;
  // Both divisions round up: 1440/800 and 1080/600 each give 2, so the field is drawn at 1600x1200
  // and then shrunk.
  const int fx = (shown.Width() + field_w - 1) / field_w,
            fy = (shown.Height() + field_h - 1) / field_h;
  return std::max({1, fx, fy});
}

}  // namespace game

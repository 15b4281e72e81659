// The processor's stretch of a fitted playfield: even (every playfield pixel
// keeps its share of the screen), crisp (at most one blended screen pixel
// between two playfield pixels) and in step with the mouse's mapping.
#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/playfield_fit.h"

namespace game {
namespace {

struct Size {
  int w, h;
};
// The fitted sizes of an 800 by 600 playfield on common screens, and a whole factor.
const Size kFitted[] = {{1024, 768}, {1440, 1080}, {1920, 1440}, {2880, 2160}, {1600, 1200}};

std::vector<Pixel> Stretch(SharpScaler& scaler, const Surface& source, Size to) {
  std::vector<Pixel> out(size_t(to.w) * size_t(to.h), 0xDEADBEEF);
  scaler.Scale(source, to.w, to.h, out.data(), to.w);
  return out;
}

// Each source column alone lit, stretched: the light it leaves on the screen
// is its share, width / 800 of its brightness, whatever its place.
TEST(SharpScale, EveryColumnKeepsItsShareOfTheScreen) {
  SharpScaler scaler;
  for (const Size to : kFitted) {
    SCOPED_TRACE(testing::Message() << to.w << "x" << to.h);
    for (int lit = 0; lit < 800; lit += 37) {
      Surface source(800, 1, 0);
      source.Set(lit, 0, Rgb(0, 0, 200));
      const std::vector<Pixel> out = Stretch(scaler, source, {to.w, 1});
      int total = 0;
      for (int x = 0; x < to.w; ++x) total += out[size_t(x)] & 255;
      // Within the rounding of the two screen pixels it may share with its neighbours.
      EXPECT_NEAR(total, 200.0 * to.w / 800, 2.0) << "column " << lit;
    }
  }
}

// Alternate black and white columns and rows, the hardest picture to keep
// crisp: a screen pixel is pure black or white unless it straddles two source
// pixels, there is at most one such per boundary, and a pure one is the
// pixel the mouse maps it to.
TEST(SharpScale, OnlyPixelsOnABoundaryAreBlended) {
  SharpScaler scaler;
  Surface source(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) source.Set(x, y, (x + y) % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0));
  for (const Size to : kFitted) {
    SCOPED_TRACE(testing::Message() << to.w << "x" << to.h);
    const std::vector<Pixel> out = Stretch(scaler, source, to);
    const Rect shown{0, 0, to.w, to.h};
    int blended_in_row = 0, blended_in_column = 0, wrong = 0;
    for (int y = 0; y < to.h; ++y)
      for (int x = 0; x < to.w; ++x) {
        const Pixel p = out[size_t(y) * size_t(to.w) + size_t(x)];
        int px = 0, py = 0;
        ShownToPlayfield(shown, 800, 600, x, y, px, py);
        const bool pure = p == 0 || p == Rgb(255, 255, 255);
        if (pure && p != source.At(px, py)) ++wrong;
        if (!pure && y == to.h / 2) ++blended_in_row;
        if (!pure && x == to.w / 2) ++blended_in_column;
        // A blend of black and white is grey.
        if (!pure) {
          const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
          ASSERT_TRUE(r == g && g == b) << x << "," << y;
        }
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(blended_in_row, 799);
    EXPECT_LE(blended_in_column, 599);
    if (to.w % 800 == 0) {
      EXPECT_EQ(blended_in_row, 0) << "a whole factor blends nothing";
    }
  }
}

// The mouse maps a screen pixel to the source pixel that covers at least
// half of it: in a blend, that source pixel's colour weighs at least half.
TEST(SharpScale, TheMappedPixelWeighsMostInABlend) {
  SharpScaler scaler;
  Surface source(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) source.Set(x, y, Rgb(x % 2 ? 255 : 0, y % 2 ? 255 : 0, 0));
  const Size to{1440, 1080};
  const std::vector<Pixel> out = Stretch(scaler, source, to);
  for (int y = 0; y < to.h; y += 7)
    for (int x = 0; x < to.w; x += 3) {
      int px = 0, py = 0;
      ShownToPlayfield({0, 0, to.w, to.h}, 800, 600, x, y, px, py);
      const Pixel p = out[size_t(y) * size_t(to.w) + size_t(x)];
      const int red = (p >> 16) & 255, green = (p >> 8) & 255;
      EXPECT_EQ(red >= 128, px % 2 == 1) << x << "," << y << " red " << red;
      EXPECT_EQ(green >= 128, py % 2 == 1) << x << "," << y << " green " << green;
    }
}

}  // namespace
}  // namespace game

// Where the playfield shows on screens of common sizes, and which playfield
// pixel a screen pixel shows.
#include "platform/playfield_fit.h"

#include <gtest/gtest.h>

#include <tuple>

namespace game {
namespace {

constexpr int kW = 800, kH = 600;

auto Tie(const Rect& r) {
  return std::tie(r.left, r.top, r.right, r.bottom);
}

struct ScreenCase {
  int w, h;
  Rect one_to_one, whole, fit;
  int fit_pixel_factor;
};

const ScreenCase kScreens[] = {
    {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}, 1},
    {1024, 768, {0, 0, 800, 600}, {112, 84, 912, 684}, {0, 0, 1024, 768}, 2},
    {1366, 768, {0, 0, 800, 600}, {283, 84, 1083, 684}, {171, 0, 1195, 768}, 2},
    {1920, 1080, {0, 0, 800, 600}, {560, 240, 1360, 840}, {240, 0, 1680, 1080}, 2},
    {2560, 1440, {0, 0, 800, 600}, {480, 120, 2080, 1320}, {320, 0, 2240, 1440}, 3},
    {3840, 2160, {0, 0, 800, 600}, {720, 180, 3120, 1980}, {480, 0, 3360, 2160}, 4},
    // Narrower than 4:3: the width sets the scale.
    {1280, 1024, {0, 0, 800, 600}, {240, 212, 1040, 812}, {0, 32, 1280, 992}, 2},
    // Smaller than the playfield: it stays 1:1 in the corner.
    {640, 480, {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}, 1},
};

TEST(PlayfieldFit, EachChoiceGivesItsRectangleOnCommonScreens) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(testing::Message() << c.w << " by " << c.h);
    EXPECT_EQ(Tie(PlacePlayfield(c.w, c.h, kW, kH, PlayfieldSize::kOneToOne)), Tie(c.one_to_one));
    EXPECT_EQ(Tie(PlacePlayfield(c.w, c.h, kW, kH, PlayfieldSize::kWholeMultiples)), Tie(c.whole));
    const Rect fit = PlacePlayfield(c.w, c.h, kW, kH, PlayfieldSize::kFitToScreen);
    EXPECT_EQ(Tie(fit), Tie(c.fit));
    EXPECT_EQ(fit.Width() * 3, fit.Height() * 4) << "the 4:3 shape is kept";
    EXPECT_EQ(PixelFactor(fit, kW, kH), c.fit_pixel_factor);
  }
}

// The outermost screen pixels of the shown playfield show its outermost
// pixels, for every choice on every screen of the table.
TEST(PlayfieldFit, TheEdgesOfTheShownPlayfieldAreItsEdgePixels) {
  for (const ScreenCase& c : kScreens) {
    for (const Rect& shown : {c.one_to_one, c.whole, c.fit}) {
      SCOPED_TRACE(testing::Message()
                   << c.w << " by " << c.h << ", shown at " << shown.left << "," << shown.top << " "
                   << shown.Width() << "x" << shown.Height());
      int px = -1, py = -1;
      ShownToPlayfield(shown, kW, kH, shown.left, shown.top, px, py);
      EXPECT_EQ(std::tie(px, py), std::make_tuple(0, 0));
      ShownToPlayfield(shown, kW, kH, shown.right - 1, shown.bottom - 1, px, py);
      EXPECT_EQ(std::tie(px, py), std::make_tuple(799, 599));
      ShownToPlayfield(shown, kW, kH, shown.right - 1, shown.top, px, py);
      EXPECT_EQ(std::tie(px, py), std::make_tuple(799, 0));
    }
  }
}

// Every playfield pixel gets the screen pixels of its share and no other:
// along a row the pixels shown run 0, 1, 2 ... 799 without a gap or a step
// back, and each takes as many screen pixels as the scale gives, give or take one.
TEST(PlayfieldFit, EveryPlayfieldPixelGetsItsShareOfTheScreen) {
  for (const ScreenCase& c : kScreens) {
    const Rect shown = c.fit;
    SCOPED_TRACE(testing::Message() << c.w << " by " << c.h);
    std::vector<int> columns(kW, 0);
    int last = -1;
    for (int x = shown.left; x < shown.right; ++x) {
      int px = 0, py = 0;
      ShownToPlayfield(shown, kW, kH, x, shown.top, px, py);
      ASSERT_TRUE(px == last || px == last + 1) << "at screen x " << x;
      last = px;
      ++columns[px];
    }
    const double scale = double(shown.Width()) / kW;
    for (int n : columns) {
      EXPECT_GE(n, int(scale));
      EXPECT_LE(n, int(scale) + 1);
    }
  }
}

TEST(PlayfieldFit, AWholeMultipleMapsBlocksOfPixels) {
  const Rect shown{50, 40, 50 + 1600, 40 + 1200};
  const struct {
    int x, y, px, py;
  } cases[] = {{50, 40, 0, 0},
               {51, 41, 0, 0},
               {52, 42, 1, 1},
               {851, 641, 400, 300},
               {1649, 1239, 799, 599},
               // Outside: clamped to the nearest edge pixel.
               {0, 0, 0, 0},
               {5000, 5000, 799, 599}};
  for (const auto& c : cases) {
    int px = -1, py = -1;
    ShownToPlayfield(shown, kW, kH, c.x, c.y, px, py);
    EXPECT_EQ(std::tie(px, py), std::tie(c.px, c.py)) << "at " << c.x << "," << c.y;
  }
  EXPECT_EQ(PixelFactor(shown, kW, kH), 2);
}

}  // namespace
}  // namespace game

// Text layout (line breaks, measuring, aligned drawing) over a fixed-width
// face, the font sizes, and the SDL_ttf engine with the installed fonts.
#include "platform/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/sdl/ttf_font.h"

namespace game {
namespace {

// Every character is 10 pixels wide and inks its whole cell but a blank;
// lines are 12 high.
class FixedFace : public FontFace {
 public:
  // Fixed metrics let each expected width be worked out by hand: characters times 10.
  static constexpr int kCharWidth = 10, kLineHeight = 12;
  int LineHeight() const override { return kLineHeight; }
  int TextWidth(std::string_view text) const override {
    return static_cast<int>(text.size()) * kCharWidth;
  }
  // Each non-blank character fills its 10 by 12 cell, cut to the clip, so an inked pixel shows
  // exactly which cell drew it. Blanks leave gaps.
  void DrawText(Surface& target, int x, int y, std::string_view text, Pixel colour,
                Rect clip) const override {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      const int left = x + static_cast<int>(i) * kCharWidth;
      target.FillRect(Intersect(clip, {left, y, left + kCharWidth, y + kLineHeight}), colour);
    }
  }
};

const FixedFace face;

// "abcd efgh" is exactly 90 wide, so it fits in 90 and breaks in 89. A word wider than the width
// is never split. With width 0, each word stands alone.
TEST(BreakLines, BreaksAtCarriageReturnsAndBlanksWithinTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcd efgh", 90, {"abcd efgh"}},
      {"abcd efgh", 89, {"abcd", "efgh"}},
      {"abcd efgh", 50, {"abcd", "efgh"}},
      {"abcd", 30, {"abcd"}},                     // too wide, kept whole
      {"xxxxxx ab cd", 50, {"xxxxxx", "ab cd"}},  // a long word alone, then on
      {"a b", 0, {"a", "b"}},
      {"ab   cd  ef", 60, {"ab", "cd  ef"}},  // blanks at a break go
      {"  ab cd", 40, {"  ab", "cd"}},        // leading blanks stay
      {"ab   ", 100, {"ab"}},
      {"ab\rcd", 1000, {"ab", "cd"}},
      {"ab\r\ncd", 1000, {"ab", "cd"}},
      {"ab\ncd", 1000, {"ab", "cd"}},
      {"a\r\rb", 1000, {"a", "", "b"}},
      {"ab\r", 1000, {"ab", ""}},
      {"", 1000, {""}},
      {"   ", 1000, {""}},
      {"&a & b", 1000, {"&a & b"}},  // no prefix characters
      {"ab cd\ref gh", 50, {"ab cd", "ef gh"}},
      {"ab cd\ref gh", 40, {"ab", "cd", "ef", "gh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width);
    std::vector<std::string> got;
    for (const TextLine& line : BreakLines(face, c.text, c.width)) {
      got.emplace_back(line.text);
      // A line's width must match its text after blanks at the break were dropped.
      EXPECT_EQ(line.width, face.TextWidth(line.text));
    }
    EXPECT_EQ(got, c.lines);
  }
}

// The result sits at the bounds' top-left, as wide as the widest line and 12 per line high. The
// bounds' height does not limit it. For "ab" at (5,7), 20 wide and one line gives right 25 and
// bottom 19.
TEST(MeasureText, WidestLineByAllLines) {
  struct Case {
    std::string text;
    Rect bounds;
    Rect want;
  } cases[] = {
      {"abcd efgh", {0, 0, 50, 25}, {0, 0, 40, 24}},
      {"abcd", {0, 0, 30, 25}, {0, 0, 40, 12}},
      {"ab\rcdef", {0, 0, 100, 5}, {0, 0, 40, 24}},
      {"Created by Jorin Haldweck\rVornic", {0, 0, 98, 112}, {0, 0, 80, 48}},
      {"", {0, 0, 100, 100}, {0, 0, 0, 12}},
      {"ab", {5, 7, 100, 100}, {5, 7, 25, 19}},
  };
  for (const Case& c : cases) {
    const Rect r = MeasureText(face, c.text, c.bounds);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << '"' << c.text << '"';
  }
}

// "ab" is 20 wide and "cdef" 40. Centred in 60 they start at (60-20)/2=20 and (60-40)/2=10. In
// bounds 3..44, which are 41 wide, they start at 3+21/2=13 and 3+1/2=3.
TEST(DrawTextBlock, AlignsEachLineAndClipsToTheBounds) {
  const Pixel ink = Rgb(9, 8, 7);
  struct Case {
    TextAlign align;
    Rect bounds;
    int first_x, second_x;  // where "ab" and "cdef" start
  } cases[] = {
      {TextAlign::kLeft, {0, 0, 60, 24}, 0, 0},    {TextAlign::kCenter, {0, 0, 60, 24}, 20, 10},
      {TextAlign::kRight, {0, 0, 60, 24}, 40, 20}, {TextAlign::kCenter, {3, 2, 44, 26}, 13, 3},
      {TextAlign::kRight, {0, 0, 60, 18}, 40, 20},  // the second line is cut at the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "align " << int(c.align) << ", x " << c.first_x);
    Surface target(80, 40, 0);
    DrawTextBlock(target, face, "ab\rcdef", c.bounds, c.align, ink);
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        const int line = (y - c.bounds.top) / FixedFace::kLineHeight;
        const int start = line == 0 ? c.first_x : c.second_x;
        const int length = line == 0 ? 20 : 40;
        const bool inked = c.bounds.Contains(x, y) && line < 2 && x >= start && x < start + length;
        ASSERT_EQ(target.At(x, y), inked ? ink : 0) << x << ", " << y;
      }
  }
}

TEST(DrawTextBlock, AWordWiderThanTheBoundsIsClipped) {
  Surface target(80, 20, 0);
  DrawTextBlock(target, face, "abcdef", {0, 0, 35, 12}, TextAlign::kLeft, Rgb(1, 1, 1));
  // "abcdef" is 60 wide. It is kept whole and cut at the bounds' right edge of 35.
  for (int x = 0; x < 80; ++x) EXPECT_EQ(target.At(x, 5) != 0, x < 35) << x;
}

// Pixels are points times 96/72 rounded to nearest: 10 gives 13.33, so 13, and 8 gives 10.67, so
// 11.
TEST(FontSpec, PixelSizeAt96Dpi) {
  const struct {
    int points, pixels;
  } cases[] = {{18, 24}, {12, 16}, {10, 13}, {8, 11}, {9, 12}, {0, 0}};
  for (const auto& c : cases) {
    FontSpec asked;
    asked.Size = c.points;
    EXPECT_EQ(asked.PixelSize(), c.pixels) << c.points;
  }
}

// Finding the font requires Times New Roman to be installed. Asking again for the same spec must
// return the same pointer, and a different style a different face.
TEST(TtfFontEngine, FindsTimesNewRomanBoldItalicAndDrawsSolid) {
  TtfFontEngine engine;
  FontSpec asked;
  asked.Name = "Times New Roman";
  asked.Size = 18;
  asked.Bold = asked.Italic = true;
  const FontFace* font = engine.Find(asked);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(engine.Find(asked), font);  // cached
  FontSpec regular = asked;
  regular.Bold = regular.Italic = false;
  ASSERT_NE(engine.Find(regular), nullptr);
  EXPECT_NE(engine.Find(regular), font);

  // A 24-pixel face: a line is a little higher than the em.
  EXPECT_GE(font->LineHeight(), 24);
  // 18 points is 24 pixels by PixelSize.
  EXPECT_LE(font->LineHeight(), 32);
  EXPECT_EQ(font->TextWidth(""), 0);
  // '&' is measured as a character, not taken as a prefix marker.
  EXPECT_GT(font->TextWidth("a&b"), font->TextWidth("ab"));
  EXPECT_GT(font->TextWidth("\xC9"), 0);  // Latin-1 E acute

  // One colour, inside the measured box: no anti-aliasing, nothing outside.
  const Pixel background = Rgb(200, 200, 200), ink = Rgb(0, 0, 0);
  Surface target(400, 60, background);
  const int x = 10, y = 5, w = font->TextWidth("Vornic"), h = font->LineHeight();
  font->DrawText(target, x, y, "Vornic", ink, target.bounds());
  int inked = 0;
  for (int ty = 0; ty < target.height(); ++ty)
    for (int tx = 0; tx < target.width(); ++tx) {
      const Pixel p = target.At(tx, ty);
      // Any pixel other than the two colours would be an anti-aliased edge.
      ASSERT_TRUE(p == background || p == ink);
      if (p == ink) {
        ++inked;
        EXPECT_TRUE(tx >= x && tx < x + w && ty >= y && ty < y + h) << tx << ", " << ty;
      }
    }
  // Requiring more than 50 inked pixels keeps the box check from passing on a blank draw.
  EXPECT_GT(inked, 50);

  // The clip holds.
  Surface clipped(400, 60, background);
  // The clip ends halfway through the text, and every pixel from there rightwards must stay
  // background.
  font->DrawText(clipped, x, y, "Vornic", ink, {0, 0, x + w / 2, 60});
  for (int ty = 0; ty < 60; ++ty)
    for (int tx = x + w / 2; tx < 400; ++tx) ASSERT_EQ(clipped.At(tx, ty), background);
}

}  // namespace
}  // namespace game

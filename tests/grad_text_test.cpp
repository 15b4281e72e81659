// The gradient text control: properties and repaints, sizing to its text,
// the five fills with their colour steps, and what reaches the form.
#include "components/grad_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/headless/headless_backend.h"

namespace game {
namespace {

constexpr Pixel kBackground = Rgb(1, 2, 3);
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr uint32_t kYellow = 0x0000FFFF, kRed = 0x000000FF;

// Every character is `char_width` wide; a non-blank one inks its whole cell,
// so a line of "X"s is a block of ink of known size.
class BlockFace : public FontFace {
 public:
  int char_width = 10;
  int line_height = 11;
  mutable std::vector<Pixel> colours;  // what the text was drawn in

  int LineHeight() const override { return line_height; }
  int TextWidth(std::string_view text) const override {
    return static_cast<int>(text.size()) * char_width;
  }
  void DrawText(Surface& target, int x, int y, std::string_view text, Pixel colour,
                Rect clip) const override {
    colours.push_back(colour);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      const int left = x + static_cast<int>(i) * char_width;
      target.FillRect(Intersect(clip, {left, y, left + char_width, y + line_height}), colour);
    }
  }
};

class BlockFonts : public FontEngine {
 public:
  BlockFace face;
  const FontFace* Find(const FontSpec& asked) override {
    return asked.Name == "missing" ? nullptr : &face;
  }
};

// Step i of n between two $00BBGGRR colours, each component kept to 8 bits.
Pixel Step(uint32_t begin, uint32_t end, int i, int n) {
  auto part = [&](int shift) {
    const int c0 = (begin >> shift) & 255, c1 = (end >> shift) & 255;
    return (c0 + TGradText::MulDiv(i, c1 - c0, n)) & 255;
  };
  return Rgb(part(0), part(8), part(16));
}

class GradTextTest : public ::testing::Test {
 protected:
  // One line of w characters one pixel wide and h high: a solid block.
  void UseSolidBlock(int w, int h) {
    fonts.face.char_width = 1;
    fonts.face.line_height = h;
    text.SetLines({std::string(w, 'X')});
  }

  Surface PaintOnce() {
    Surface canvas(320, 300, kBackground);
    text.Paint(canvas);
    return canvas;
  }

  // Compares the canvas with `expected` everywhere; reports the first difference.
  static void ExpectCanvas(const Surface& canvas, const std::function<Pixel(int, int)>& expected) {
    int mismatches = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.At(x, y) == expected(x, y)) continue;
        if (mismatches++ == 0)
          ADD_FAILURE() << "first difference at (" << x << ", " << y << "): got " << std::hex
                        << canvas.At(x, y) << ", want " << expected(x, y);
      }
    EXPECT_EQ(mismatches, 0);
  }

  HeadlessBackend backend;
  Application app{backend};
  Form form{app, "Form3"};
  BlockFonts fonts;
  UseFonts use_fonts{fonts};
  TGradText text{form};
};

TEST_F(GradTextTest, NewInstance) {
  EXPECT_EQ(text.Width(), 75);
  EXPECT_EQ(text.Height(), 25);
  EXPECT_EQ(text.Lines(), std::vector<std::string>{"GradText"});
  EXPECT_EQ(text.BeginColor(), kYellow);
  EXPECT_EQ(text.EndColor(), kRed);
  EXPECT_EQ(text.GradientStyle(), gsVertical);
  EXPECT_EQ(text.Justification(), jCenter);
  EXPECT_EQ(text.Font().Name, "Times New Roman");
  EXPECT_EQ(text.Font().Size, 18);
  EXPECT_EQ(text.Font().PixelSize(), 24);
  EXPECT_TRUE(text.Font().Bold);
  EXPECT_TRUE(text.Font().Italic);
  EXPECT_TRUE(text.Visible());
  EXPECT_TRUE(text.WantsMouse()) << "presses over the text stop there, reaching no handler";
  EXPECT_EQ(text.Invalidations(), 0);
}

TEST_F(GradTextTest, JoinedTextPutsOneCarriageReturnBetweenLines) {
  struct Case {
    std::vector<std::string> lines;
    std::string joined;
  } cases[] = {
      {{"GradText"}, "GradText"},
      {{"a", "b"}, "a\rb"},
      {{"a", "", "c"}, "a\r\rc"},
  };
  for (const Case& c : cases) {
    text.SetLines(c.lines);
    PaintOnce();
    EXPECT_EQ(text.JoinedText(), c.joined);
  }
}

TEST_F(GradTextTest, AssigningLines) {
  text.SetLines({"a", "b"});
  EXPECT_EQ(text.Invalidations(), 1);

  text.SetLines({});
  EXPECT_EQ(text.Lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(text.Invalidations(), 1);

  text.SetLines({"one"});
  EXPECT_EQ(text.Lines(), std::vector<std::string>{"one"});
  EXPECT_EQ(text.Invalidations(), 2);

  // Edited in place: stored, no repaint asked for.
  text.Lines().push_back("two");
  text.Lines()[0] = "uno";
  EXPECT_EQ(text.Invalidations(), 2);
  PaintOnce();
  EXPECT_EQ(text.JoinedText(), "uno\rtwo");
}

TEST_F(GradTextTest, SettersInvalidateOnlyOnChange) {
  FontSpec other_font = text.Font();
  other_font.Size = 12;
  struct Case {
    const char* property;
    std::function<void()> same, different;
  } cases[] = {
      {"BeginColor", [&] { text.SetBeginColor(text.BeginColor()); },
       [&] { text.SetBeginColor(0x00FF0000); }},
      {"EndColor", [&] { text.SetEndColor(text.EndColor()); },
       [&] { text.SetEndColor(0x00FF0000); }},
      {"GradientStyle", [&] { text.SetGradientStyle(text.GradientStyle()); },
       [&] { text.SetGradientStyle(gsRectangle); }},
      {"Justification", [&] { text.SetJustification(text.Justification()); },
       [&] { text.SetJustification(jRight); }},
      {"Font", [&] { text.SetFont(FontSpec(text.Font())); }, [&] { text.SetFont(other_font); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const int before = text.Invalidations();
    c.same();
    EXPECT_EQ(text.Invalidations(), before);
    c.different();
    EXPECT_EQ(text.Invalidations(), before + 1);
  }
  EXPECT_EQ(text.BeginColor(), 0x00FF0000u);
  EXPECT_EQ(text.EndColor(), 0x00FF0000u);
  EXPECT_EQ(text.GradientStyle(), gsRectangle);
  EXPECT_EQ(text.Justification(), jRight);
  EXPECT_EQ(text.Font().Size, 12);
}

TEST_F(GradTextTest, SizesItselfToTheWrappedText) {
  // Characters 10 pixels wide, lines 11 high.
  struct Case {
    int width;
    std::string line;
    int want_width, want_height;
  } cases[] = {
      {50, "abcd efgh", 40, 22},  // two words of 40 in 50: as wide as the wider word
      {30, "abcd", 40, 11},       // a word wider than the control widens it
      {75, "GradText", 80, 11},
      {200, "ab cd", 50, 11},  // narrower than the control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    text.SetLines({c.line});
    text.SetBounds(0, 0, c.width, 25);
    PaintOnce();
    EXPECT_EQ(text.Width(), c.want_width);
    EXPECT_EQ(text.Height(), c.want_height);
    EXPECT_EQ(text.GradientBitmap().width(), c.want_width);
    EXPECT_EQ(text.TextMask().height(), c.want_height);
    PaintOnce();  // settled
    EXPECT_EQ(text.Width(), c.want_width);
    EXPECT_EQ(text.Height(), c.want_height);
  }
}

TEST_F(GradTextTest, OnlyTheLettersAreDrawn) {
  fonts.face.char_width = 2;
  text.SetLines({"XX XX"});
  const Surface canvas = PaintOnce();
  ASSERT_EQ(text.Width(), 10);
  const int h = text.Height();
  ASSERT_EQ(h, 11);  // row 0 of 11 lies in band 11: the last i with 11i/256 < 1/2
  for (int x = 0; x < 10; ++x) {
    const bool letter = x < 4 || x >= 6;
    SCOPED_TRACE(x);
    EXPECT_EQ(text.TextMask().At(x, 0), letter ? Rgb(0, 0, 0) : kWhite);
    EXPECT_EQ(text.GradientBitmap().At(x, 0),
              letter ? Step(kYellow, kRed, 11, 255) : kWhite);
    for (int y = 0; y < h; ++y) EXPECT_EQ(canvas.At(x, y) != kBackground, letter);
  }
}

TEST_F(GradTextTest, JustificationAlignsEachLine) {
  fonts.face.char_width = 1;
  fonts.face.line_height = 1;
  text.SetLines({"XX", "XXXX"});
  struct Case {
    TJustification justification;
    int first_column;
  } cases[] = {{jLeft, 0}, {jCenter, 1}, {jRight, 2}};
  for (const Case& c : cases) {
    text.SetJustification(c.justification);
    const Surface canvas = PaintOnce();
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(canvas.At(x, 0) != kBackground, x >= c.first_column && x < c.first_column + 2)
          << "justification " << int{c.justification} << ", column " << x;
      EXPECT_NE(canvas.At(x, 1), kBackground);
    }
  }
}

TEST_F(GradTextTest, VerticalTopRowBelow128ShowsALaterStep) {
  struct Case {
    int height, top_step;
  } cases[] = {{128, 0}, {127, 1}, {100, 1}, {64, 1}, {63, 2}, {50, 2}, {43, 2}, {42, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    UseSolidBlock(3, c.height);
    EXPECT_EQ(TGradText::MulDiv(1, c.height, 256) == 0, c.top_step > 0);  // band 0 empty
    EXPECT_EQ(PaintOnce().At(0, 0), Step(kYellow, kRed, c.top_step, 255));
  }
}

TEST_F(GradTextTest, EndColorOnlyAbove128Rows) {
  const Pixel red = FromColorRef(kRed);
  struct Case {
    int height;
    bool shows_end;
  } cases[] = {{2, false}, {50, false}, {128, false}, {129, true}, {256, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    UseSolidBlock(2, c.height);
    const Surface canvas = PaintOnce();
    bool found = false;
    for (int y = 0; y < c.height; ++y) found = found || canvas.At(0, y) == red;
    EXPECT_EQ(found, c.shows_end);
    EXPECT_EQ(canvas.At(0, c.height - 1) == red, c.shows_end);
  }
}

TEST_F(GradTextTest, WhiteBandsAreNotDrawn) {
  UseSolidBlock(2, 256);
  text.SetBeginColor(0x00FFFFFF);
  text.SetEndColor(0x00000000);
  Surface canvas = PaintOnce();
  EXPECT_EQ(canvas.At(0, 0), kBackground);  // band 0 is white
  EXPECT_EQ(canvas.At(0, 1), Step(0x00FFFFFF, 0, 1, 255));

  text.SetEndColor(0x00FFFFFF);
  canvas = PaintOnce();
  ExpectCanvas(canvas, [](int, int) { return kBackground; });
}

TEST_F(GradTextTest, FontColourMakesNoDifference) {
  UseSolidBlock(5, 40);
  const Surface black = PaintOnce();
  FontSpec green = text.Font();
  green.Color = 0x0000FF00;
  text.SetFont(green);
  const Surface coloured = PaintOnce();
  ExpectCanvas(coloured, [&](int x, int y) { return black.At(x, y); });
  for (Pixel p : fonts.face.colours) EXPECT_EQ(p, Rgb(0, 0, 0));
}

TEST_F(GradTextTest, EqualColoursGiveOneColour) {
  const uint32_t colour = 0x00336699;
  text.SetBeginColor(colour);
  text.SetEndColor(colour);
  UseSolidBlock(30, 20);
  for (TGradientStyle style :
       {gsHorizontal, gsVertical, gsRectangle, gsVertCenter, gsHorizCenter}) {
    SCOPED_TRACE(int{style});
    text.SetGradientStyle(style);
    const Surface canvas = PaintOnce();
    ExpectCanvas(canvas, [&](int x, int y) {
      return x < 30 && y < 20 ? FromColorRef(colour) : kBackground;
    });
  }
}

TEST_F(GradTextTest, VertCenterOnElevenRows) {
  UseSolidBlock(4, 11);
  text.SetGradientStyle(gsVertCenter);
  const Surface canvas = PaintOnce();
  const struct {
    int row;
    Pixel colour;
  } expected[] = {
      {0, FromColorRef(kYellow)},     {10, FromColorRef(kYellow)},    {5, FromColorRef(kRed)},
      {4, Step(kYellow, kRed, 4, 5)}, {6, Step(kYellow, kRed, 4, 5)},
  };
  for (const auto& e : expected) EXPECT_EQ(canvas.At(2, e.row), e.colour) << "row " << e.row;
}

// Every style on small blocks: the band that shows at chosen pixels, worked
// out by hand from where each band lies, not by running the fills' loops.
//  - horizontal (vertical): band i spans columns (rows) round(iW/256) up to
//    round((i + 1)W/256), so column x shows the last i with iW/256 < x + 1/2;
//  - rectangle: after band i the edges stand (i + 1)W/510 in from 0 and from
//    W + 2, so x is inside while (i + 1)W/510 < x + 1 and (i + 1)W/510 <= W + 1 - x
//    (and likewise for y and H); the last such i shows;
//  - centre styles: row (column) p is drawn as band p and as band H - 1 - p,
//    bands going up to half = H div 2; the later band shows. n = half.
TEST_F(GradTextTest, EveryStyleShowsItsBandsWhereTheyLie) {
  const uint32_t begin = 0x0010F0A0, end = 0x00C02030;
  text.SetBeginColor(begin);
  text.SetEndColor(end);
  struct Point {
    int x, y, band;
  };
  struct Case {
    TGradientStyle style;
    int w, h;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {gsHorizontal, 7, 5, {{0, 0, 18}, {6, 4, 237}, {3, 2, 127}, {2, 3, 91}}},
      {gsHorizontal, 10, 10, {{0, 0, 12}, {9, 9, 243}, {5, 5, 140}, {3, 6, 89}}},
      {gsHorizontal, 13, 2, {{0, 0, 9}, {12, 1, 246}, {6, 1, 127}, {4, 1, 88}}},
      {gsHorizontal, 300, 3, {{0, 0, 0}, {299, 2, 255}, {150, 1, 128}, {100, 1, 85}}},
      {gsHorizontal, 3, 280, {{0, 0, 42}, {2, 279, 213}, {1, 140, 127}, {1, 186, 127}}},
      {gsVertical, 7, 5, {{0, 0, 25}, {6, 4, 230}, {3, 2, 127}, {2, 3, 179}}},
      {gsVertical, 10, 10, {{0, 0, 12}, {9, 9, 243}, {5, 5, 140}, {3, 6, 166}}},
      {gsVertical, 13, 2, {{0, 0, 63}, {12, 1, 191}, {6, 1, 191}, {4, 1, 191}}},
      {gsVertical, 300, 3, {{0, 0, 42}, {299, 2, 213}, {150, 1, 127}, {100, 1, 127}}},
      {gsVertical, 3, 280, {{0, 0, 0}, {2, 279, 255}, {1, 140, 128}, {1, 186, 170}}},
      {gsRectangle, 7, 5, {{0, 0, 71}, {6, 4, 144}, {3, 2, 255}, {2, 3, 217}}},
      // (3, 6): the left edge, 204 steps of 10/510 added up, falls just short
      // of 4 in double precision, so band 203 still takes column 3.
      {gsRectangle, 10, 10, {{0, 0, 49}, {9, 9, 101}, {5, 5, 255}, {3, 6, 203}}},
      {gsRectangle, 13, 2, {{0, 0, 38}, {12, 1, 77}, {6, 1, 255}, {4, 1, 195}}},
      {gsRectangle, 300, 3, {{0, 0, 0}, {299, 2, 2}, {150, 1, 255}, {100, 1, 170}}},
      {gsRectangle, 3, 280, {{0, 0, 0}, {2, 279, 2}, {1, 140, 255}, {1, 186, 172}}},
      {gsVertCenter, 7, 5, {{0, 0, 0}, {6, 4, 0}, {3, 2, 2}, {2, 3, 1}}},
      {gsVertCenter, 10, 10, {{0, 0, 0}, {9, 9, 0}, {5, 5, 5}, {3, 4, 5}, {3, 6, 3}}},
      {gsVertCenter, 13, 2, {{0, 0, 1}, {12, 1, 1}, {6, 1, 1}}},
      {gsVertCenter, 300, 3, {{0, 0, 0}, {299, 2, 0}, {150, 1, 1}}},
      {gsVertCenter, 3, 280, {{0, 0, 0}, {2, 279, 0}, {1, 140, 140}, {1, 139, 140}, {1, 186, 93}}},
      {gsHorizCenter, 7, 5, {{0, 0, 0}, {6, 4, 0}, {3, 2, 3}, {2, 3, 2}}},
      {gsHorizCenter, 10, 10, {{0, 0, 0}, {9, 9, 0}, {5, 5, 5}, {4, 5, 5}, {3, 6, 3}}},
      {gsHorizCenter, 13, 2, {{0, 0, 0}, {12, 1, 0}, {6, 1, 6}, {4, 1, 4}}},
      {gsHorizCenter, 300, 3, {{0, 0, 0}, {299, 2, 0}, {150, 1, 150}, {149, 1, 150}, {100, 1, 100}}},
      {gsHorizCenter, 3, 280, {{0, 0, 0}, {2, 279, 0}, {1, 140, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int{c.style} << ", " << c.w << " x " << c.h);
    text.SetGradientStyle(c.style);
    UseSolidBlock(c.w, c.h);
    const Surface canvas = PaintOnce();
    ASSERT_EQ(text.Width(), c.w);
    ASSERT_EQ(text.Height(), c.h);
    const bool centre = c.style == gsVertCenter || c.style == gsHorizCenter;
    const int n = !centre ? 255 : c.style == gsVertCenter ? c.h / 2 : c.w / 2;
    for (const Point& p : c.points)
      EXPECT_EQ(canvas.At(p.x, p.y), Step(begin, end, p.band, n)) << p.x << ", " << p.y;
    // Nothing beyond the block.
    EXPECT_EQ(canvas.At(c.w, 0), kBackground);
    EXPECT_EQ(canvas.At(0, c.h), kBackground);
  }
}

TEST(GradTextFill, RectangleBandsOnSevenBySeven) {
  // After band i = k - 1 the edges are left = top = 7k/510 and right = bottom
  // = 9 - 7k/510: column x is covered while k < 510(x + 1)/7 and k <= 510(8 - x)/7.
  Surface bitmap(7, 7, kBackground);
  TGradText::FillRectangle(bitmap, 0, 255, 0, 0, -255, 0);  // green = 255 - step
  const struct {
    int x, y, band;
  } cases[] = {{0, 0, 71},  {1, 1, 144}, {2, 2, 217}, {3, 3, 255}, {4, 4, 255},
               {5, 5, 217}, {6, 6, 144}, {0, 6, 71},  {1, 5, 144}, {3, 6, 144}};
  for (const auto& c : cases)
    EXPECT_EQ(bitmap.At(c.x, c.y), Rgb(0, 255 - c.band, 0)) << c.x << ", " << c.y;
}

TEST(GradTextFill, RectangleFrom510PixelsLeavesTheEdge) {
  Surface bitmap(510, 4, kBackground);
  TGradText::FillRectangle(bitmap, 0, 255, 0, 0, -255, 0);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(bitmap.At(0, y), kBackground);
    EXPECT_NE(bitmap.At(1, y), kBackground);
    EXPECT_NE(bitmap.At(509, y), kBackground);
  }
}

TEST(GradTextFill, CenterStylesBelowTwoPixelsDrawNothing) {
  using Fill = void (*)(Surface&, int, int, int, int, int, int);
  const struct {
    Fill fill;
    int w, h;
  } cases[] = {{&TGradText::FillVertCenter, 5, 1}, {&TGradText::FillHorizCenter, 1, 5}};
  for (const auto& c : cases) {
    Surface bitmap(c.w, c.h, kBackground);
    c.fill(bitmap, 10, 20, 30, 40, 50, 60);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) EXPECT_EQ(bitmap.At(x, y), kBackground);
  }
}

TEST_F(GradTextTest, NothingIsDrawnWithoutBandsTextOrFont) {
  UseSolidBlock(6, 6);
  const FontSpec font = text.Font();
  FontSpec missing = font;
  missing.Name = "missing";
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool sized;  // whether the paint got as far as sizing the control
  } cases[] = {
      {"style out of range", [&] { text.SetGradientStyle(static_cast<TGradientStyle>(7)); }, true},
      {"list emptied in place", [&] { text.Lines().clear(); }, false},
      {"no font", [&] { text.SetFont(missing); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text.SetBounds(0, 0, 17, 19);
    c.setup();
    ExpectCanvas(PaintOnce(), [](int, int) { return kBackground; });
    EXPECT_EQ(text.Width(), c.sized ? 6 : 17);
    EXPECT_EQ(text.Height(), c.sized ? 6 : 19);
    text.SetLines({"XXXXXX"});
    text.SetFont(font);
    text.SetGradientStyle(gsVertical);
  }
}

TEST_F(GradTextTest, PaintsAtItsPlaceOnTheForm) {
  UseSolidBlock(8, 4);
  text.SetBounds(328, 440, 98, 112);
  form.Color = kBackground;
  form.Show();
  form.PaintNow();
  const Surface& canvas = form.Canvas();
  EXPECT_EQ(text.Width(), 8);
  EXPECT_EQ(text.Height(), 4);
  EXPECT_EQ(canvas.At(327, 440), kBackground);
  EXPECT_EQ(canvas.At(336, 440), kBackground);
  EXPECT_EQ(canvas.At(328, 444), kBackground);
  // Row y of 4 lies in the last band i with 4i/256 < y + 1/2.
  const int bands[] = {31, 95, 159, 223};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(canvas.At(330, 440 + y), Step(kYellow, kRed, bands[y], 255));
}

TEST(GradTextMulDiv, RoundsHalvesAwayFromZero) {
  const struct {
    int a, b, c, want;
  } cases[] = {
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, -1, 2, -1},
      {-1, -1, 2, 1},
      {1, 1, -2, -1},
      {3, 1, 2, 2},
      {5, 1, 4, 1},
      {7, 1, 4, 2},
      {-7, 1, 4, -2},
      {127, 1, 256, 0},
      {128, 1, 256, 1},
      {255, 128, 256, 128},
      {7, -255, 255, -7},
      {0, 5, 3, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 64 bits
      {INT_MAX, 2, 1, -1},                   // the result does not fit
      {5, 7, 0, -1},                         // divisor 0
      {0, 0, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGradText::MulDiv(c.a, c.b, c.c), c.want) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
}  // namespace game

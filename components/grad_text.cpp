#include "components/grad_text.h"

#include <climits>
#include <cstdlib>

#include "platform/text_layout.h"

namespace game {
namespace {

constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kBlack = Rgb(0, 0, 0);

// The begin colour's components and the differences to the end colour.
struct Steps {
  int r0, g0, b0, dr, dg, db;

  // Step i of n; each component keeps its low 8 bits.
  Pixel At(int i, int n) const {
    return Rgb(r0 + TGradText::MulDiv(i, dr, n), g0 + TGradText::MulDiv(i, dg, n),
               b0 + TGradText::MulDiv(i, db, n));
  }
};

TextAlign AlignOf(TJustification j) {
  switch (j) {
    case jCenter:
      return TextAlign::kCenter;
    case jRight:
      return TextAlign::kRight;
    default:
      return TextAlign::kLeft;
  }
}

}  // namespace

TGradText::TGradText(Form& owner) : Control(owner) {
  font_.Name = "Times New Roman";
  font_.Size = 18;
  font_.Bold = true;
  font_.Italic = true;
  lines_.push_back("GradText");
  SetBounds(Left(), Top(), 75, 25);
}

TGradText::~TGradText() = default;

void TGradText::Changed() {
  ++invalidations_;
  Invalidate();
}

void TGradText::SetBeginColor(uint32_t value) {
  if (value == begin_color_) return;
  begin_color_ = value;
  Changed();
}

void TGradText::SetEndColor(uint32_t value) {
  if (value == end_color_) return;
  end_color_ = value;
  Changed();
}

void TGradText::SetGradientStyle(TGradientStyle value) {
  if (value == gradient_style_) return;
  gradient_style_ = value;
  Changed();
}

void TGradText::SetJustification(TJustification value) {
  if (value == justification_) return;
  justification_ = value;
  Changed();
}

void TGradText::SetFont(const FontSpec& value) {
  if (value == font_) return;
  font_ = value;
  Changed();
}

void TGradText::SetLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  lines_ = lines;
  Changed();
}

int TGradText::MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = product < 0 ? 0 - static_cast<uint64_t>(product) : product;
  const uint64_t den = static_cast<uint64_t>(std::llabs(c));
  uint64_t q = num / den;
  if (2 * (num % den) >= den) ++q;
  if (q > (negative ? uint64_t{1} << 31 : uint64_t{INT_MAX})) return -1;
  return static_cast<int>(negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q));
}

void TGradText::FillHorizontal(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db) {
  const Steps steps{r0, g0, b0, dr, dg, db};
  const int w = bitmap.width(), h = bitmap.height();
  for (int i = 0; i <= 255; ++i)
    bitmap.FillRect({MulDiv(i, w, 256), 0, MulDiv(i + 1, w, 256), h}, steps.At(i, 255));
}

void TGradText::FillVertical(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db) {
  const Steps steps{r0, g0, b0, dr, dg, db};
  const int w = bitmap.width(), h = bitmap.height();
  for (int i = 0; i <= 255; ++i)
    bitmap.FillRect({0, MulDiv(i, h, 256), w, MulDiv(i + 1, h, 256)}, steps.At(i, 255));
}

void TGradText::FillRectangle(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db) {
  const Steps steps{r0, g0, b0, dr, dg, db};
  const int w = bitmap.width(), h = bitmap.height();
  // Each band is moved in one step before it is drawn, so the first already
  // lies inside the outer edge. From 510 pixels up that leaves the outermost
  // columns (rows) as they were.
  double left = 0, top = 0, right = w + 2, bottom = h + 2;
  const double dx = w / 2.0 / 255, dy = h / 2.0 / 255;
  for (int i = 0; i <= 255; ++i) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    bitmap.FillRect({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                     static_cast<int>(bottom)},
                    steps.At(i, 255));
  }
}

void TGradText::FillVertCenter(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db) {
  const Steps steps{r0, g0, b0, dr, dg, db};
  const int w = bitmap.width(), h = bitmap.height();
  const int half = h / 2;
  if (half == 0) return;  // no steps to divide into
  for (int i = 0; i <= half; ++i) {
    const Pixel colour = steps.At(i, half);
    bitmap.FillRect({0, i, w, i + 1}, colour);
    bitmap.FillRect({0, h - 1 - i, w, h - i}, colour);
  }
}

void TGradText::FillHorizCenter(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db) {
  const Steps steps{r0, g0, b0, dr, dg, db};
  const int w = bitmap.width(), h = bitmap.height();
  const int half = w / 2;
  if (half == 0) return;
  for (int i = 0; i <= half; ++i) {
    const Pixel colour = steps.At(i, half);
    bitmap.FillRect({i, 0, i + 1, h}, colour);
    bitmap.FillRect({w - 1 - i, 0, w - i, h}, colour);
  }
}

void TGradText::DrawMask(const FontFace& face) {
  text_mask_.Fill(kWhite);
  DrawTextBlock(text_mask_, face, joined_text_, text_mask_.bounds(), AlignOf(justification_),
                kBlack);
}

void TGradText::Paint(Surface& canvas) {
  joined_text_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) joined_text_ += '\r';
    joined_text_ += lines_[i];
  }
  // A list emptied in place has nothing to show; the size stays.
  if (lines_.empty()) return;
  // The mask draws in black whatever the font's colour.
  const FontFace* face = Fonts().Find(font_);
  if (!face) return;

  // Measure within the current width; the control takes the measured size,
  // so the next paint measures the same block again.
  const Rect block = MeasureText(*face, joined_text_, {0, 0, Width(), Height()});
  gradient_bitmap_.Resize(block.right, block.bottom);
  text_mask_.Resize(block.right, block.bottom);
  SetBounds(Left(), Top(), text_mask_.width(), text_mask_.height());

  // Raw bytes of the colour values: system colours are not resolved.
  const int r0 = begin_color_ & 255, g0 = (begin_color_ >> 8) & 255,
            b0 = (begin_color_ >> 16) & 255;
  const int r1 = end_color_ & 255, g1 = (end_color_ >> 8) & 255, b1 = (end_color_ >> 16) & 255;
  const int dr = r1 - r0, dg = g1 - g0, db = b1 - b0;

  // Where no band reaches, the bitmap is transparent.
  gradient_bitmap_.Fill(kWhite);
  switch (gradient_style_) {
    case gsHorizontal:
      FillHorizontal(gradient_bitmap_, r0, g0, b0, dr, dg, db);
      break;
    case gsVertical:
      FillVertical(gradient_bitmap_, r0, g0, b0, dr, dg, db);
      break;
    case gsRectangle:
      FillRectangle(gradient_bitmap_, r0, g0, b0, dr, dg, db);
      break;
    case gsVertCenter:
      FillVertCenter(gradient_bitmap_, r0, g0, b0, dr, dg, db);
      break;
    case gsHorizCenter:
      FillHorizCenter(gradient_bitmap_, r0, g0, b0, dr, dg, db);
      break;
  }

  DrawMask(*face);
  // The letters (black in the mask) keep the bands; the rest turns white.
  gradient_bitmap_.Draw(text_mask_, 0, 0, /*keyed=*/true, kBlack);
  // Only the letters reach the form.
  canvas.Draw(gradient_bitmap_, Left(), Top(), /*keyed=*/true, kWhite);
}

}  // namespace game

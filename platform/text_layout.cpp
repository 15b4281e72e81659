/*
 * Lays out text in three stages: Paragraphs splits at CR, LF or CR LF, BreakParagraph fills each
 * line greedily by measuring the growing prefix with the font, and the measuring and drawing
 * functions walk the resulting lines. Every line is a view into the caller's text, so that text
 * must outlive the lines.
 */
#include "platform/text_layout.h"

#include <algorithm>

namespace game {
namespace {

constexpr char kBlank = ' ';

// A trailing break leaves an empty last paragraph: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string_view> Paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

// Where the next word after `pos` ends; npos when only blanks are left.
size_t NextWordEnd(std::string_view p, size_t pos) {
  while (pos < p.size() && p[pos] == kBlank) ++pos;
  if (pos == p.size()) return std::string_view::npos;
  while (pos < p.size() && p[pos] != kBlank) ++pos;
  return pos;
}

void BreakParagraph(const FontFace& font, std::string_view p, int width,
                    std::vector<TextLine>& lines) {
  // Only blanks after a break are skipped, so a paragraph's leading blanks stay on its first line
  // and count in its width.
  size_t start = 0;
  do {
    size_t end = NextWordEnd(p, start);
    if (end == std::string_view::npos) {  // empty, or nothing but blanks
      lines.push_back({p.substr(start, 0), 0});
      return;
    }
    // The first word stays on the line however wide it is; more words join
    // while the line still fits.
    int line_width = font.TextWidth(p.substr(start, end - start));
    for (size_t next; (next = NextWordEnd(p, end)) != std::string_view::npos;) {
      // The width is taken over the whole prefix from start, not summed word by word, so the
      // blanks between words are measured too.
      int w = font.TextWidth(p.substr(start, next - start));
      if (w > width) break;
      end = next;
      line_width = w;
    }
    lines.push_back({p.substr(start, end - start), line_width});
    start = end;
    while (start < p.size() && p[start] == kBlank) ++start;
  } while (start < p.size());
}

}  // namespace

std::vector<TextLine> BreakLines(const FontFace& font, std::string_view text, int width) {
  std::vector<TextLine> lines;
  for (std::string_view p : Paragraphs(text)) BreakParagraph(font, p, width, lines);
  return lines;
}

Rect MeasureText(const FontFace& font, std::string_view text, Rect bounds) {
  std::vector<TextLine> lines = BreakLines(font, text, bounds.Width());
  int widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  // widest can exceed the bounds' width when a single word does.
  int height = static_cast<int>(lines.size()) * font.LineHeight();
  return {bounds.left, bounds.top, bounds.left + widest, bounds.top + height};
}

void DrawTextBlock(Surface& target, const FontFace& font, std::string_view text, Rect bounds,
                   TextAlign align, Pixel colour) {
  const int line_height = font.LineHeight();
  int y = bounds.top;
  for (const TextLine& line : BreakLines(font, text, bounds.Width())) {
    // A line that begins above the bottom is still drawn, even if it reaches past it.
    if (y >= bounds.bottom) break;
    int x = bounds.left;
    // Centring halves the spare width, rounding toward zero: a 37-pixel line in 100 pixels starts
    // 31 in, and a line wider than the bounds starts left of them.
    if (align == TextAlign::kCenter) x += (bounds.Width() - line.width) / 2;
    if (align == TextAlign::kRight) x = bounds.right - line.width;
    if (!line.text.empty()) font.DrawText(target, x, y, line.text, colour, bounds);
    y += line_height;
  }
}

const FontFace* ScreenFont(int size, bool bold) {
  FontSpec wanted;
  wanted.Name = "Liberation Sans";
  wanted.Size = size;
  wanted.Bold = bold;
  return Fonts().Find(wanted);
}

void DrawScreenText(Surface& target, std::string_view text, Rect bounds, Pixel colour, int size, bool bold,
                    TextAlign align) {
  if (const FontFace* font = ScreenFont(size, bold)) DrawTextBlock(target, *font, text, bounds, align, colour);
}

}  // namespace game

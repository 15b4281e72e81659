// Laying out a block of text: lines broken at carriage returns and at blanks
// within a width, each line aligned on its own. No prefix processing: "&" is
// an ordinary character.
#pragma once

#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/surface.h"

namespace game {

enum class TextAlign { kLeft = 0, kCenter = 1, kRight = 2 };

struct TextLine {
  std::string_view text;  // into the text given to BreakLines
  int width = 0;          // pixels
};

// Breaks `text` into lines: at every carriage return (a CR LF pair or a lone
// LF counts as one break too), and before a word that would pass `width`.
// Blanks at a break are dropped; a word wider than `width` stands on a line of
// its own. An empty text is one empty line.
std::vector<TextLine> BreakLines(const FontFace& font, std::string_view text, int width);

// The rectangle the text needs when broken within bounds' width: left and top
// as given, right at the widest line, bottom below the last line.
Rect MeasureText(const FontFace& font, std::string_view text, Rect bounds);

// Draws the text broken within bounds' width, each line aligned within the
// bounds, in `colour`, clipped to the bounds.
void DrawTextBlock(Surface& target, const FontFace& font, std::string_view text, Rect bounds,
                   TextAlign align, Pixel colour);

// The lettering of the game's own screens (the options, the editor,
// Challenge's strip and results): Liberation Sans at `size` points. Null when
// the font cannot be found.
const FontFace* ScreenFont(int size, bool bold);
// Draws `text` in it as DrawTextBlock does; nothing without the font.
void DrawScreenText(Surface& target, std::string_view text, Rect bounds, Pixel colour, int size, bool bold,
                    TextAlign align = TextAlign::kLeft);

}  // namespace game

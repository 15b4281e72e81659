/*
 * Draws the options panel and turns left clicks on its rows into changes of its settings. Lines
 * lays out every line from Top, stacking rows whose heights follow the wrapped text, and both
 * Paint and RowRect work from that one layout, so what is drawn and what a click hits agree. A
 * click that changes a setting, or Back, redraws the panel and runs OnChange; "Edit a level" only
 * runs OnEditLevel.
 */
#include "game/options_panel.h"

#include <algorithm>

#include "game/settings.h"
#include "platform/font.h"
#include "platform/text_layout.h"

namespace game {
namespace {

constexpr int kRowHeight = 34;  // at least; a row is as high as its text needs
constexpr int kRowPadding = 6;  // above and below the text
constexpr int kFirstRow = 56;
constexpr int kTitleTop = 12;
constexpr int kBottomMargin = 12;
constexpr Pixel kLettering = Rgb(40, 110, 255);  // the blue of the button lettering
constexpr Pixel kHot = Rgb(120, 180, 255);
constexpr Pixel kFrame = Rgb(30, 70, 160);
constexpr size_t kEditLine = 6;
constexpr size_t kBackLine = 7;

const FontFace* PanelFont(int size) { return ScreenFont(size, true); }

}  // namespace

OptionsPanel::OptionsPanel(Form& owner) : Control(owner) {
  // The panel starts hidden; the start screen's "Option" button shows it.
  SetVisible(false);
}

Rect OptionsPanel::RowRect(Row row) const {
  const size_t index = row == Row::kSound  ? 0
                       : row == Row::kSize ? 1
                       : row == Row::kMode ? 2
                       : row == Row::kEdit ? kEditLine
                                           : kBackLine;
  return Lines()[index].row;
}

std::vector<OptionsPanel::Line> OptionsPanel::Lines() const {
  const FontFace* body = PanelFont(14);
  std::vector<Line> lines;
  int top = Top() + kFirstRow;
  const std::vector<std::string> texts = Text();
  for (size_t i = 0; i < texts.size(); ++i) {
    Line line;
    line.text = texts[i];
    // The box has no height of its own, so MeasureText gives the height the wrapped text needs at
    // this width.
    const Rect room{Left() + 24, top + kRowPadding, Left() + Width() - 16, top + kRowPadding};
    const int text_height = body ? MeasureText(*body, line.text, room).Height() : 0;
    // Example: text 30 high gives max(34, 30 + 2 * 6) = 42; without the font the text counts 0
    // high and the row is 34.
    const int height = std::max(kRowHeight, text_height + 2 * kRowPadding);
    line.row = {Left() + 16, top, Left() + Width() - 16, top + height};
    line.text_box = {room.left, room.top, room.right, room.top + text_height};
    line.clickable = i < 3 || i >= kEditLine;
    lines.push_back(std::move(line));
    top += height;
  }
  return lines;
}

Rect OptionsPanel::TitleBox() const {
  const FontFace* title = PanelFont(22);
  const int height = title ? title->LineHeight() : 0;
  return {Left() + 16, Top() + kTitleTop, Left() + Width() - 16, Top() + kTitleTop + height};
}

std::vector<std::string> OptionsPanel::Text() const {
  return {SoundOn ? "Sound: on" : "Sound: off",
          "Playfield: " + std::string(ChoiceOf(Size).label),
          Challenge ? "Mode: Challenge" : "Mode: Classic",
          "Left click: shoot",
          "Right click: reload",
          "Alt+M: back to this screen",
          "Edit a level",
          "Back"};
}

void OptionsPanel::Paint(Surface& canvas) {
  const Rect r = BoundsRect();
  canvas.FillRect(r, Rgb(0, 0, 0));
  canvas.FillRect({r.left, r.top, r.right, r.top + 2}, kFrame);
  canvas.FillRect({r.left, r.bottom - 2, r.right, r.bottom}, kFrame);
  canvas.FillRect({r.left, r.top, r.left + 2, r.bottom}, kFrame);
  canvas.FillRect({r.right - 2, r.top, r.right, r.bottom}, kFrame);

  const FontFace* title = PanelFont(22);
  const FontFace* body = PanelFont(14);
  // With either font missing only the black panel and its frame are drawn, and the panel does not
  // grow.
  if (!title || !body) return;
  DrawTextBlock(canvas, *title, "Options", TitleBox(), TextAlign::kCenter, kLettering);
  const std::vector<Line> lines = Lines();
  for (const Line& line : lines)
    DrawTextBlock(canvas, *body, line.text, line.text_box, TextAlign::kLeft,
                  line.clickable ? kHot : kLettering);
  // The panel grows to hold its rows; it is painted again at its new size.
  const int needed = lines.back().row.bottom + kBottomMargin - Top();
  // The panel only grows; one already taller than its rows need keeps its height.
  if (needed > Height()) SetHeight(needed);
}

void OptionsPanel::MouseDown(MouseButton button, uint32_t, int x, int y) {
  // Other buttons, and left presses outside every row, change nothing and redraw nothing.
  if (button != MouseButton::kLeft) return;
  if (RowRect(Row::kSound).Contains(x, y)) {
    SoundOn = !SoundOn;
  } else if (RowRect(Row::kSize).Contains(x, y)) {
    // Goes on to the choice after the current one, wrapping: from index 2 the next is (2 + 1) % 3
    // = 0; a Size not in the list gives index 0.
    size_t next = 0;
    for (size_t i = 0; i < kPlayfieldSizes.size(); ++i)
      if (kPlayfieldSizes[i].size == Size) next = (i + 1) % kPlayfieldSizes.size();
    Size = kPlayfieldSizes[next].size;
  } else if (RowRect(Row::kMode).Contains(x, y)) {
    Challenge = !Challenge;
  } else if (RowRect(Row::kEdit).Contains(x, y)) {
    if (OnEditLevel) OnEditLevel();
    // Editing a level changes no setting, so the panel neither redraws nor runs OnChange.
    return;
  } else if (RowRect(Row::kBack).Contains(x, y)) {
    // Hiding still runs OnChange; the start screen then finds nothing changed unless a setting
    // was.
    SetVisible(false);
  } else {
    return;
  }
  Invalidate();
  if (OnChange) OnChange();
}

}  // namespace game

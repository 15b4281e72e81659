#include "game/options_panel.h"

#include "game/settings.h"
#include "platform/font.h"
#include "platform/text_layout.h"

namespace game {
namespace {

constexpr int kRowHeight = 34;
constexpr int kFirstRow = 56;
constexpr Pixel kLettering = Rgb(40, 110, 255);  // the blue of the button lettering
constexpr Pixel kHot = Rgb(120, 180, 255);
constexpr Pixel kFrame = Rgb(30, 70, 160);

FontSpec PanelFont(int size) {
  FontSpec asked;
  asked.Name = "Liberation Sans";
  asked.Size = size;
  asked.Bold = true;
  return asked;
}

}  // namespace

OptionsPanel::OptionsPanel(Form& owner) : Control(owner) { SetVisible(false); }

Rect OptionsPanel::RowRect(Row row) const {
  const int index = row == Row::kSound ? 0 : row == Row::kSize ? 1 : row == Row::kEdit ? 5 : 6;
  const int top = Top() + kFirstRow + index * kRowHeight;
  return {Left() + 16, top, Left() + Width() - 16, top + kRowHeight};
}

std::vector<std::string> OptionsPanel::Text() const {
  return {SoundOn ? "Sound: on" : "Sound: off",
          "Playfield: " + std::string(ChoiceOf(Size).label),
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

  const FontFace* title = Fonts().Find(PanelFont(22));
  const FontFace* body = Fonts().Find(PanelFont(14));
  if (!title || !body) return;
  DrawTextBlock(canvas, *title, "Options", {r.left, r.top + 12, r.right, r.top + 50}, TextAlign::kCenter,
                kLettering);
  const std::vector<std::string> lines = Text();
  for (size_t i = 0; i < lines.size(); ++i) {
    const int top = r.top + kFirstRow + static_cast<int>(i) * kRowHeight;
    const bool clickable = i < 2 || i >= 5;
    DrawTextBlock(canvas, *body, lines[i], {r.left + 24, top + 6, r.right - 16, top + kRowHeight},
                  TextAlign::kLeft, clickable ? kHot : kLettering);
  }
}

void OptionsPanel::MouseDown(MouseButton button, uint32_t, int x, int y) {
  if (button != MouseButton::kLeft) return;
  if (RowRect(Row::kSound).Contains(x, y)) {
    SoundOn = !SoundOn;
  } else if (RowRect(Row::kSize).Contains(x, y)) {
    size_t next = 0;
    for (size_t i = 0; i < kPlayfieldSizes.size(); ++i)
      if (kPlayfieldSizes[i].size == Size) next = (i + 1) % kPlayfieldSizes.size();
    Size = kPlayfieldSizes[next].size;
  } else if (RowRect(Row::kEdit).Contains(x, y)) {
    if (OnEditLevel) OnEditLevel();
    return;
  } else if (RowRect(Row::kBack).Contains(x, y)) {
    SetVisible(false);
  } else {
    return;
  }
  Invalidate();
  if (OnChange) OnChange();
}

}  // namespace game

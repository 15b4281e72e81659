// The options panel of the start screen: sound on or off, the playfield at
// 1:1 or enlarged, and a reminder of the controls. Settings last until the
// game ends; nothing is saved.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace game {

class OptionsPanel : public Control {
 public:
  explicit OptionsPanel(Form& owner);

  bool SoundOn = true;
  int Scale = 1;     // the playfield's enlargement
  int MaxScale = 1;  // the largest whole factor that fits the screen
  // Runs after a setting changed, and when the panel is closed.
  std::function<void()> OnChange;

  // The rows a click can change, as they stand on screen.
  enum class Row { kSound, kSize, kBack };
  Rect RowRect(Row row) const;

  // A line of the panel as it stands on screen: its text, the row it makes
  // (a click anywhere in it counts), and the box its text is drawn in, as
  // high as the text needs in the panel's font, wrapped lines included. Each
  // row starts below the one before, so no text runs into the next row.
  struct Line {
    std::string text;
    Rect row;
    Rect text_box;
    bool clickable = false;
  };
  std::vector<Line> Lines() const;
  // Where the title is drawn, as high as it needs.
  Rect TitleBox() const;

  void Paint(Surface& canvas) override;
  bool WantsMouse() const override { return true; }
  void MouseDown(MouseButton button, uint32_t shift, int x, int y) override;

 private:
  std::vector<std::string> Text() const;
};

}  // namespace game

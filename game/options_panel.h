// The options panel of the start screen: sound on or off, the playfield's
// size on the screen, Classic or Challenge, and a reminder of the controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/playfield_fit.h"

namespace game {

class OptionsPanel : public Control {
 public:
  explicit OptionsPanel(Form& owner);

  bool SoundOn = true;
  PlayfieldSize Size = PlayfieldSize::kOneToOne;  // a click goes on to the next choice
  bool Challenge = false;
  // Runs after a setting changed, and when the panel is closed.
  std::function<void()> OnChange;
  // "Edit a level".
  std::function<void()> OnEditLevel;

  // The rows a click can change, as they stand on screen.
  enum class Row { kSound, kSize, kMode, kEdit, kBack };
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

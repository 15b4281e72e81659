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
  // "Edit a level".
  std::function<void()> OnEditLevel;

  // The rows a click can change, as they stand on screen.
  enum class Row { kSound, kSize, kEdit, kBack };
  Rect RowRect(Row row) const;

  void Paint(Surface& canvas) override;
  bool WantsMouse() const override { return true; }
  void MouseDown(MouseButton button, uint32_t shift, int x, int y) override;

 private:
  std::vector<std::string> Text() const;
};

}  // namespace game

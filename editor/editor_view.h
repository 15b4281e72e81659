// What the level editor shows and how it takes the mouse: the playfield with
// the soldiers (or the preview at the timeline's cursor), the side panel with
// the slots, the kept records and the warnings, and the timeline with the
// buttons below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/form.h"
#include "platform/playfield_fit.h"

namespace game {

class TEditorForm;

// A time for the author: "1.25 s".
std::string Seconds(int64_t ms);

class EditorView : public Control {
 public:
  explicit EditorView(TEditorForm& editor);

  // Where things stand, in form pixels.
  static constexpr Rect kPlayfield{0, 0, kPlayfieldWidth, kPlayfieldHeight};
  static constexpr Rect kPanel{kPlayfieldWidth, 0, 1024, kPlayfieldHeight};
  static constexpr Rect kTimeline{16, 624, 784, 648};
  static constexpr Rect kTestButton{816, 616, 1008, 646};
  static constexpr Rect kSaveButton{816, 654, 1008, 684};
  static constexpr Rect kLinkButton{816, 692, 1008, 722};
  static constexpr Rect kBackButton{816, 730, 1008, 760};

  // The slot whose soldier lies under a playfield point, lowest slot first
  // (the game draws slot 0 on top).
  std::optional<int> SoldierAt(int x, int y) const;
  // The row of a slot in the side panel's list; a click on it selects it.
  static Rect SlotRow(int slot);
  int64_t TimelineMs(int x) const;
  int TimelineX(int64_t ms) const;

  void FormFirstShown() override;
  void Paint(Surface& canvas) override;
  bool WantsMouse() const override { return true; }
  void MouseDown(MouseButton button, uint32_t shift, int x, int y) override;
  void MouseUp(MouseButton button, uint32_t shift, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseWheel(int notches, uint32_t shift, int x, int y) override;

 private:
  void PaintGuides(Surface& canvas);
  void PaintPlayfield(Surface& canvas);
  void PaintPanel(Surface& canvas);
  void PaintTimeline(Surface& canvas);

  TEditorForm& editor_;
  // A soldier being dragged: its slot, where it was grabbed, and where it is now.
  struct Drag {
    int slot;
    int grab_x, grab_y;
    int x, y;
    bool moved = false;
  };
  std::optional<Drag> drag_;
  bool scrubbing_ = false;
};

}  // namespace game

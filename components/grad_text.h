// TGradText: lines of text whose letters are filled with a colour gradient,
// on a transparent background. The control sizes itself to its text at every
// paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/form.h"
#include "platform/surface.h"

namespace game {

enum TGradientStyle : uint8_t {
  gsHorizontal = 0,
  gsVertical = 1,
  gsRectangle = 2,
  gsVertCenter = 3,
  gsHorizCenter = 4,
};

enum TJustification : uint8_t { jLeft = 0, jCenter = 1, jRight = 2 };

class TGradText : public Control {
 public:
  explicit TGradText(Form& owner);
  ~TGradText() override;

  // Colours are $00BBGGRR values; a high byte is ignored.
  uint32_t BeginColor() const { return begin_color_; }
  void SetBeginColor(uint32_t value);
  uint32_t EndColor() const { return end_color_; }
  void SetEndColor(uint32_t value);
  TGradientStyle GradientStyle() const { return gradient_style_; }
  void SetGradientStyle(TGradientStyle value);
  TJustification Justification() const { return justification_; }
  void SetJustification(TJustification value);
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& value);

  // The text, one entry per line. Editing the list in place does not repaint;
  // assigning a whole list does, and an empty one is ignored.
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }
  void SetLines(const std::vector<std::string>& lines);

  void Paint(Surface& canvas) override;
  // Presses, moves and releases over the text reach no handler: the control
  // takes them, so they reach nothing beneath it either.
  bool WantsMouse() const override { return true; }

  // How often the control's properties asked for a repaint.
  int Invalidations() const { return invalidations_; }

  // What the last paint built.
  const std::string& JoinedText() const { return joined_text_; }
  const Surface& GradientBitmap() const { return gradient_bitmap_; }
  const Surface& TextMask() const { return text_mask_; }

  // a * b / c without overflow, rounded to nearest, halves away from zero;
  // -1 when c is 0 or the result does not fit.
  static int MulDiv(int a, int b, int c);

  // The fills of the gradient styles, over the whole of `bitmap`, from the
  // begin colour's components and the differences to the end colour.
  static void FillHorizontal(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db);
  static void FillVertical(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db);
  static void FillRectangle(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db);
  static void FillVertCenter(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db);
  static void FillHorizCenter(Surface& bitmap, int r0, int g0, int b0, int dr, int dg, int db);

 private:
  void Changed();
  void DrawMask(const FontFace& face);

  uint32_t begin_color_ = 0x0000FFFF;  // yellow
  uint32_t end_color_ = 0x000000FF;    // red
  TGradientStyle gradient_style_ = gsVertical;
  TJustification justification_ = jCenter;
  FontSpec font_;
  std::vector<std::string> lines_;
  std::string joined_text_;
  Surface gradient_bitmap_;  // white is transparent
  Surface text_mask_;        // black letters on white; black is transparent
  int invalidations_ = 0;
};

}  // namespace game

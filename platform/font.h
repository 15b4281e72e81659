// Fonts: what a control asks for (FontSpec), and the engine that measures and
// draws text in it. Text is single-byte (Latin-1) and drawn without
// anti-aliasing: a pixel is ink or it is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace game {

enum class FontPitch : uint8_t { kDefault, kVariable, kFixed };

constexpr uint8_t kDefaultCharset = 1;

struct FontSpec {
  std::string Name;  // family, e.g. "Times New Roman"
  int Size = 10;     // points
  bool Bold = false;
  bool Italic = false;
  uint32_t Color = 0;  // $00BBGGRR
  uint8_t Charset = kDefaultCharset;
  FontPitch Pitch = FontPitch::kDefault;

  // The em height in pixels on a 96 dots-per-inch screen: 18 points are 24 pixels.
  int PixelSize() const;

  bool operator==(const FontSpec&) const = default;
};

// One face at one pixel size.
class FontFace {
 public:
  virtual ~FontFace() = default;
  // Height of one line of text, in pixels.
  virtual int LineHeight() const = 0;
  // Width of `text` in pixels, its ink included.
  virtual int TextWidth(std::string_view text) const = 0;
  // Sets the ink pixels of `text`, placed with its top-left corner at (x, y),
  // to `colour`. Pixels outside `clip` or the target are not touched.
  virtual void DrawText(Surface& target, int x, int y, std::string_view text, Pixel colour,
                        Rect clip) const = 0;
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  // The face for `asked`, kept by the engine for as long as it lives; nullptr
  // when none can be found (the engine reports that itself).
  virtual const FontFace* Find(const FontSpec& asked) = 0;
};

// The engine the program set up. Until one is installed, an engine that finds
// no font at all.
FontEngine& Fonts();

// Installs `engine` as Fonts() for as long as it lives, then puts back the
// one before.
class UseFonts {
 public:
  explicit UseFonts(FontEngine& engine);
  ~UseFonts();
  UseFonts(const UseFonts&) = delete;
  UseFonts& operator=(const UseFonts&) = delete;

 private:
  FontEngine* previous_;
};

}  // namespace game

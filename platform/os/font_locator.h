// Finds the font file for what a control asks for.
#pragma once

#include <memory>
#include <string>

#include "platform/font.h"

namespace game {

struct FontFile {
  std::string path;
  int index = 0;  // the face within the file
  // The face lacks the style asked for, so it is drawn on.
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

class FontLocator {
 public:
  virtual ~FontLocator() = default;
  // The closest face to `asked`; false with the reason when there is none.
  virtual bool Locate(const FontSpec& asked, FontFile& found, std::string* error) = 0;
};

// This system's locator.
std::unique_ptr<FontLocator> CreateFontLocator();

}  // namespace game

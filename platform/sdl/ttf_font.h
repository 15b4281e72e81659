// The font engine over SDL_ttf, with the system's locator finding the file
// for a family and style. Glyphs are rendered solid (1-bit, no anti-aliasing).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/font.h"
#include "platform/os/font_locator.h"

namespace game {

class TtfFace;

class TtfFontEngine : public FontEngine {
 public:
  TtfFontEngine();
  ~TtfFontEngine() override;
  TtfFontEngine(const TtfFontEngine&) = delete;
  TtfFontEngine& operator=(const TtfFontEngine&) = delete;

  // Reports the first font it cannot find with one line on stderr; later
  // misses are silent.
  const FontFace* Find(const FontSpec& asked) override;

 private:
  // family, pixel size, bold, italic, fixed pitch
  using SpecKey = std::tuple<std::string, int, bool, bool, bool>;
  // file, face index, pixel size, synthetic bold, synthetic italic
  using FileKey = std::tuple<std::string, int, int, bool, bool>;

  const FontFace* Open(const FontSpec& asked, std::string* error);
  void Report(const FontSpec& asked, const std::string& error);

  std::unique_ptr<FontLocator> locator_;
  bool ttf_ready_ = false;
  bool reported_ = false;
  std::map<SpecKey, const FontFace*> found_;  // nullptr: not found
  std::map<FileKey, std::unique_ptr<TtfFace>> faces_;
};

}  // namespace game

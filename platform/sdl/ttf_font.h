// The font engine over SDL_ttf, with fontconfig finding the file for a family
// and style. Glyphs are rendered solid (1-bit, no anti-aliasing).
#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/font.h"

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

  FcConfig* config_ = nullptr;  // the engine's own, so it can free it
  bool ttf_ready_ = false;
  bool reported_ = false;
  std::map<SpecKey, const FontFace*> found_;  // nullptr: not found
  std::map<FileKey, std::unique_ptr<TtfFace>> faces_;
};

}  // namespace game

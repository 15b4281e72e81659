// Fonts found by fontconfig, with its substitutions: a family the system
// lacks gets the closest one it has.
#include <fontconfig/fontconfig.h>

#include "platform/os/font_locator.h"

namespace game {
namespace {

// Finds a font file through fontconfig for the requested family, style, size and pitch.
class FontconfigLocator : public FontLocator {
 public:
  // FcInitLoadConfigAndFonts can return null; every Locate then fails with "no match".
  FontconfigLocator() : config_(FcInitLoadConfigAndFonts()) {}
  ~FontconfigLocator() override {
    if (config_) FcConfigDestroy(config_);
  }
  FontconfigLocator(const FontconfigLocator&) = delete;
  FontconfigLocator& operator=(const FontconfigLocator&) = delete;

  bool Locate(const FontSpec& asked, FontFile& found, std::string* error) override {
    if (!config_ || !Match(asked, found)) {
      *error = "fontconfig has no match";
      return false;
    }
    return true;
  }

 private:
  // Builds a pattern and applies the configuration's substitutions, then the defaults. Both happen
  // before FcFontMatch, which then picks the closest installed font.
  bool Match(const FontSpec& asked, FontFile& match) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!asked.Name.empty())
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(asked.Name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, asked.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, asked.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, asked.PixelSize());
    if (asked.Pitch == FontPitch::kFixed) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    // Only scalable fonts are asked for, so any pixel size can be drawn.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;

    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
      ok = true;
      // The file string belongs to `found`, which is destroyed below, so it is read here.
      match.path = reinterpret_cast<const char*>(file);
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      // When the match has no index, match.index keeps whatever value it had.
      if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
      FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(found, FC_SLANT, 0, &slant);
      // A family without the style asked for gets it drawn on.
      match.synthetic_bold = asked.Bold && weight < FC_WEIGHT_DEMIBOLD;
      // Only an upright face triggers synthetic italic; an oblique face counts as slanted already.
      match.synthetic_italic = asked.Italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return ok;
  }

  FcConfig* config_;  // the locator's own, so it can free it
};

}  // namespace

std::unique_ptr<FontLocator> CreateFontLocator() {
  return std::make_unique<FontconfigLocator>();
}

}  // namespace game

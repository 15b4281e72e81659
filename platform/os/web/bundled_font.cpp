// The page has one font of its own, packed with it: Liberation Serif Bold
// Italic (SIL Open Font Licence, its text beside the page in fonts/). Every
// text the game draws is set in it.
#include <filesystem>

#include "platform/os/font_locator.h"

namespace game {
namespace {

constexpr const char* kBundledFont = "/fonts/LiberationSerif-BoldItalic.ttf";

class BundledFontLocator : public FontLocator {
 public:
  bool Locate(const FontSpec& /*asked*/, FontFile& found, std::string* error) override {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kBundledFont, ec)) {
      *error = std::string("the page's font ") + kBundledFont + " is missing";
      return false;
    }
    found = FontFile{};
    found.path = kBundledFont;
    return true;
  }
};

}  // namespace

std::unique_ptr<FontLocator> CreateFontLocator() {
  return std::make_unique<BundledFontLocator>();
}

}  // namespace game

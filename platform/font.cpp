/*
 * Keeps the installed font engine in a file-wide pointer that UseFonts swaps and restores. Until
 * one is installed, it falls back to an engine that finds nothing and reports that once.
 */
#include "platform/font.h"

#include <cstdio>

namespace game {
namespace {

class NoFonts : public FontEngine {
 public:
  const FontFace* Find(const FontSpec&) override {
    if (!reported_) {
      reported_ = true;
      std::fprintf(stderr, "Game: no font engine, text is not drawn\n");
    }
    return nullptr;
  }

 private:
  bool reported_ = false;
};

NoFonts no_fonts;
FontEngine* current = &no_fonts;

}  // namespace

int FontSpec::PixelSize() const {
  // points * 96 / 72, rounded half away from zero.
  int64_t scaled = int64_t{Size} * 96;
  // For 18 points, 1728 + 36 = 1764, and 1764 / 72 = 24; for 10 points, 996 / 72 = 13.
  return static_cast<int>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

FontEngine& Fonts() {
  return *current;
}

UseFonts::UseFonts(FontEngine& engine) : previous_(current) {
  current = &engine;
}

UseFonts::~UseFonts() {
  current = previous_;
}

}  // namespace game

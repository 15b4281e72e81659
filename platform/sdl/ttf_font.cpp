/*
 * Draws text with SDL_ttf and caches at two levels. Find maps each requested family, size and
 * style to a face, or to null when none could be had. Open maps each located file, face index,
 * size and synthetic style to one open TtfFace, so requests that resolve to the same file share a
 * single font. TtfFace renders solid glyphs and copies their ink pixels into the game's surface in
 * one colour, clipped.
 */
#include "platform/sdl/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace game {

class TtfFace : public FontFace {
 public:
  explicit TtfFace(TTF_Font* font) : font_(font) {}
  ~TtfFace() override { TTF_CloseFont(font_); }
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  int LineHeight() const override { return TTF_FontHeight(font_); }

  int TextWidth(std::string_view text) const override {
    if (text.empty()) return 0;
    std::string s(text);
    int w = 0, h = 0;
    // A measuring failure counts as zero width.
    if (TTF_SizeText(font_, s.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  void DrawText(Surface& target, int x, int y, std::string_view text, Pixel colour,
                Rect clip) const override {
    if (text.empty()) return;
    std::string s(text);
    // An 8-bit surface: index 0 is the background, anything else is ink.
    SDL_Surface* glyphs = TTF_RenderText_Solid(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    // The glyph box is cut to the caller's clip and to the target; for example, text 40 px wide at
    // x = 90 on a 100-wide target draws only columns 90 to 99.
    clip = Intersect(Intersect(clip, target.bounds()), {x, y, x + glyphs->w, y + glyphs->h});
    if (!clip.Empty() && SDL_LockSurface(glyphs) == 0) {
      const auto* pixels = static_cast<const uint8_t*>(glyphs->pixels);
      for (int ty = clip.top; ty < clip.bottom; ++ty) {
        // Glyph rows are `pitch` bytes apart, which may be more than the glyph width.
        const uint8_t* src = pixels + static_cast<size_t>(ty - y) * glyphs->pitch;
        Pixel* dst = target.row(ty);
        for (int tx = clip.left; tx < clip.right; ++tx)
          if (src[tx - x] != 0) dst[tx] = colour;
      }
      SDL_UnlockSurface(glyphs);
    }
    // The rendered surface is freed on every path once it exists, including when the clip is empty
    // or locking fails.
    SDL_FreeSurface(glyphs);
  }

 private:
  TTF_Font* font_;
};

namespace {

std::string Describe(const FontSpec& asked) {
  std::string s = "\"" + asked.Name + "\" " + std::to_string(asked.PixelSize()) + " px";
  if (asked.Bold) s += " bold";
  if (asked.Italic) s += " italic";
  return s;
}

}  // namespace

// SDL_ttf counts its initialisations; the engine undoes only its own.
TtfFontEngine::TtfFontEngine() : locator_(CreateFontLocator()), ttf_ready_(TTF_Init() == 0) {}

// Faces are closed here, before TTF_Quit, because member destruction would otherwise run only
// after it; found_ holds only pointers into faces_ or null.
TtfFontEngine::~TtfFontEngine() {
  found_.clear();
  faces_.clear();
  if (ttf_ready_) TTF_Quit();
}

const FontFace* TtfFontEngine::Find(const FontSpec& asked) {
  SpecKey key{asked.Name, asked.PixelSize(), asked.Bold, asked.Italic, asked.Pitch == FontPitch::kFixed};
  auto it = found_.find(key);
  if (it != found_.end()) return it->second;
  std::string error;
  const FontFace* face = Open(asked, &error);
  // Misses are cached as null too, so each spec is looked up only once.
  if (!face) Report(asked, error);
  found_.emplace(std::move(key), face);
  return face;
}

const FontFace* TtfFontEngine::Open(const FontSpec& asked, std::string* error) {
  if (!ttf_ready_) {
    *error = std::string("SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  if (asked.PixelSize() <= 0) {
    *error = "no size";
    return nullptr;
  }
  FontFile match;
  if (!locator_->Locate(asked, match, error)) return nullptr;
  // Keyed by the located file rather than by the request, so different requests answered by the
  // same file and style share one font.
  FileKey key{match.path, match.index, asked.PixelSize(), match.synthetic_bold,
              match.synthetic_italic};
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();

  TTF_Font* font = TTF_OpenFontIndex(match.path.c_str(), asked.PixelSize(), match.index);
  if (!font) {
    *error = match.path + ": " + TTF_GetError();
    return nullptr;
  }
  // Hinting for monochrome output, to match the solid rendering in DrawText.
  TTF_SetFontHinting(font, TTF_HINTING_MONO);
  int style = TTF_STYLE_NORMAL;
  // Bold or italic is applied by SDL_ttf only where the locator flagged it as synthetic.
  if (match.synthetic_bold) style |= TTF_STYLE_BOLD;
  if (match.synthetic_italic) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font, style);
  auto face = std::make_unique<TtfFace>(font);
  const FontFace* result = face.get();
  faces_.emplace(std::move(key), std::move(face));
  return result;
}

void TtfFontEngine::Report(const FontSpec& asked, const std::string& error) {
  // Only the first failure over the engine's whole life is printed.
  if (reported_) return;
  reported_ = true;
  std::fprintf(stderr, "Game: no font for %s (%s); its text is not drawn\n", Describe(asked).c_str(),
               error.c_str());
}

}  // namespace game

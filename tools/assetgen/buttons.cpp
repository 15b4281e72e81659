// The start screen's four buttons: blue lettering over a weapon, on black.
// The weapons are drawn with the figure rasteriser; the lettering is set in
// Liberation Sans Bold through SDL_ttf, found by fontconfig.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "level/inventory.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/random.h"

namespace assetgen {
namespace {

// Every button is drawn at the game's button picture size, so all drawing coordinates below are in
// these output pixels.
constexpr int kW = game::kButtonPictureWidth, kH = game::kButtonPictureHeight;
// The Canvas takes 4x4 samples per pixel, and Resolve averages them to smooth the edges of shapes.
constexpr int kSupersample = 4;

// The outline is the base colour at 30 percent: {150,153,160} gives about {45,46,48}. Paint uses
// it for the outer 0.8 units, and the surface then curves over the next `relief` units inward.
Material Metal(Rgb base, double relief = 2.0) {
  Material m;
  m.base = base;
  m.outline = base * 0.3;
  m.outline_width = 0.8;
  m.relief = relief;
  m.gloss = 0.35;
  m.shininess = 20;
  return m;
}

// Grain 0.06 varies brightness per half-unit cell, and the fixed seed 9 makes the pattern the same
// on every run.
Material Wood(Rgb base) {
  Material m = Metal(base, 3.0);
  m.gloss = 0.15;
  m.grain = 0.06;
  m.grain_seed = 9;
  return m;
}

// The corners are inset by `round` and grown back by the same amount, so the outer edge stays on
// x0..x1, y0..y1 with rounded corners. Box(124, 42, 156, 58, 5) is a 129..151 by 47..53 polygon
// grown back to its full size.
Shape Box(double x0, double y0, double x1, double y1, double round = 0.8) {
  return Polygon({{x0 + round, y0 + round},
                  {x1 - round, y0 + round},
                  {x1 - round, y1 - round},
                  {x0 + round, y1 - round}},
                 round);
}

// A grey submachine gun, muzzle to the right, its wire stock folded out.
void DrawSubmachineGun(Canvas& c) {
  const Rgb grey{150, 153, 160};
  const Material steel = Metal(grey), dark = Metal(grey * 0.62), light = Metal(grey * 1.12);
  // Shapes are painted back to front: each Paint overwrites the samples it covers, so the stock
  // and grip come first and the receiver covers their ends.
  c.Paint(Capsule({60, 33}, {18, 30}, 2.2, 2.2), dark);  // stock
  c.Paint(Capsule({60, 42}, {22, 51}, 2.2, 2.2), dark);
  c.Paint(Capsule({17, 27}, {21, 55}, 3.2, 3.2), dark);
  c.Paint(Polygon({{112, 44}, {130, 44}, {121, 74}, {102, 72}}, 2.5), dark);       // grip
  // The inner box cut out of the outer one leaves a closed loop around the trigger.
  c.Paint(Subtract(Box(124, 42, 156, 58, 5), Box(129, 44, 151, 54.5, 3)), steel);  // guard
  c.Paint(Capsule({139, 45}, {136, 52}, 1.3, 1.1), dark);
  c.Paint(Polygon({{170, 44}, {184, 44}, {190, 78}, {176, 79}}, 1.2), dark);  // magazine
  c.Paint(Box(60, 29, 224, 46, 2.0), steel);                                  // receiver
  c.Paint(Capsule({66, 27.5}, {216, 27.5}, 2.4, 2.4), light);
  c.Paint(Polygon({{208, 20}, {214, 20}, {216, 27}, {207, 27}}, 0.6), steel);  // sights
  c.Paint(Polygon({{79, 21}, {89, 21}, {91, 27}, {77, 27}}, 0.6), steel);
  // The port is painted after the receiver so it shows on top of it.
  c.Paint(Box(146, 32, 172, 37, 1.0), Metal(grey * 0.35, 0.5));  // ejection port
  c.Paint(Box(222, 31, 264, 43, 1.5), steel);                    // barrel shroud
  // Three dark holes along the shroud.
  for (double x : {231.0, 242.0, 253.0})
    c.Paint(Ellipse({x, 37}, 2.6, 2.6), Metal(grey * 0.3, 0.5));
  c.Paint(Capsule({262, 37}, {282, 37}, 2.6, 2.6), steel);  // barrel
  c.Paint(Capsule({279, 37}, {286, 37}, 3.4, 3.4), dark);
}

// A white pistol, muzzle to the right.
void DrawPistol(Canvas& c) {
  const Rgb white{238, 238, 242};
  // Ambient and diffuse are raised so the white body stays bright under the light. A fixed grey
  // outline replaces Metal's 30 percent of white.
  Material body = Metal(white, 3.0);
  body.outline = {70, 70, 78};
  body.ambient = 0.62;
  body.diffuse = 0.5;
  // The grip is copied after the body's changes, so it keeps the same outline and lighting and
  // only adds a darker grainy base.
  Material grip = body;
  grip.base = white * 0.86;
  grip.grain = 0.12;
  grip.grain_seed = 5;
  c.Paint(Capsule({70, 17}, {64, 27}, 3.6, 3.0), body);                      // hammer
  c.Paint(Polygon({{100, 36}, {150, 40}, {138, 78}, {88, 78}}, 3.5), body);  // grip
  c.Paint(Polygon({{106, 42}, {143, 44}, {133, 73}, {96, 73}}, 2.5), grip);
  c.Paint(Subtract(Box(140, 40, 188, 63, 8), Box(147, 44, 181, 57, 5)), body);          // guard
  c.Paint(Capsule({160, 45}, {157, 55}, 1.9, 1.5), Metal(white * 0.6, 1.0));            // trigger
  c.Paint(Polygon({{98, 34}, {240, 34}, {240, 46}, {176, 47}, {150, 46}}, 1.5), body);  // frame
  c.Paint(Box(66, 12, 262, 37, 2.5), body);                                             // slide
  // Six grooves at x = 80, 84.5, 89, 93.5, 98 and 102.5.
  for (double x = 80; x < 104; x += 4.5)
    c.Paint(Capsule({x, 16}, {x, 32}, 0.8, 0.8), Metal(white * 0.55, 0.3));
  c.Paint(Box(180, 16, 214, 22, 1.5), Metal(white * 0.5, 0.5));             // ejection port
  c.Paint(Polygon({{246, 7}, {254, 7}, {255, 13}, {245, 13}}, 0.5), body);  // sights
  c.Paint(Polygon({{76, 7}, {90, 7}, {92, 13}, {74, 13}}, 0.5), body);
  c.Paint(Ellipse({260, 25}, 1.6, 3.0), Metal({40, 40, 44}, 0.5));  // muzzle
}

// A rifle with a telescopic sight, muzzle to the right.
void DrawScopedRifle(Canvas& c) {
  const Rgb metal{104, 108, 118}, wood{136, 84, 44}, scope{76, 80, 90};
  c.Paint(Polygon({{8, 41},
                   {28, 35},
                   {98, 38},
                   {112, 42},
                   {112, 53},
                   {92, 56},
                   {62, 51},
                   {28, 62},
                   {8, 64}},
                  2.5),
          Wood(wood));                                                                  // stock
  c.Paint(Box(6, 40, 12, 66, 1.5), Metal(wood * 0.4, 1.0));                             // butt pad
  c.Paint(Subtract(Box(124, 46, 156, 62, 6), Box(129, 48, 151, 58, 4)), Metal(metal));  // guard
  c.Paint(Capsule({140, 49}, {137, 56}, 1.3, 1.1), Metal(metal * 0.6));
  c.Paint(Box(108, 37, 180, 51, 1.8), Metal(metal));                                // receiver
  c.Paint(Polygon({{176, 40}, {240, 41}, {240, 50}, {176, 53}}, 2.0), Wood(wood));  // fore-end
  c.Paint(Capsule({238, 45}, {300, 45}, 2.8, 2.2), Metal(metal));                   // barrel
  c.Paint(Box(294, 41, 306, 49, 1.2), Metal(metal * 0.7));                          // muzzle brake
  c.Paint(Capsule({164, 46}, {168, 57}, 1.6, 1.6), Metal(metal));                   // bolt handle
  c.Paint(Ellipse({169, 59}, 3.0, 3.0), Metal(metal));
  // The telescopic sight on its two rings.
  Material tube = Metal(scope, 3.0);
  tube.gloss = 0.55;
  tube.shininess = 26;
  // The rings go on before the tube, so the tube covers their tops.
  for (double x : {134.0, 190.0}) c.Paint(Box(x - 4, 26, x + 4, 39, 1.0), Metal(scope * 0.8));
  c.Paint(Capsule({118, 24}, {208, 24}, 4.8, 4.8), tube);
  c.Paint(Polygon({{98, 16}, {120, 19}, {120, 29}, {98, 32}}, 1.5), tube);    // eyepiece
  c.Paint(Polygon({{196, 19}, {226, 13}, {226, 35}, {196, 29}}, 1.5), tube);  // objective
  c.Paint(Box(152, 12, 164, 20, 1.2), Metal(scope * 1.1));                    // turret
  Material lens = Metal({70, 130, 214}, 1.5);
  lens.gloss = 0.9;
  lens.shininess = 8;
  // A tall glossy ellipse at the objective's front face stands for the lens.
  c.Paint(Ellipse({226, 24}, 1.8, 9.0), lens);
}

// A pineapple hand grenade standing at `centre`, `size` times its natural
// size, turned by `degrees`; `mirrored` puts its lever on the left.
void DrawGrenade(Canvas& c, Vec centre, double size, double degrees, bool mirrored) {
  // at(u, v) maps a point in the grenade's own units to the canvas: scale by k, negate u when
  // mirrored, rotate, then move to centre. With k 1.5 and mirrored, (10, -15) becomes (-15, -22.5)
  // before the rotation.
  const double a = Deg(degrees), k = size, flip = mirrored ? -1.0 : 1.0;
  auto at = [&](double u, double v) { return centre + Rotate({u * k * flip, v * k}, a); };
  const Rgb green{70, 118, 50};
  // Relief scales with k so the shading band keeps its proportion at any size.
  Material shell = Metal(green * 0.55, 2.0 * k);
  shell.gloss = 0.1;
  c.Paint(Ellipse(centre, 12.5 * k, 16.5 * k, a), shell);
  // The raised blocks of the shell.
  Material block = Metal(green, 2.2 * k);
  block.gloss = 0.3;
  block.shininess = 12;
  block.outline_width = 0.4;
  // Each block is clipped to this slightly smaller ellipse, so a thin rim of dark shell stays
  // visible around the blocks.
  const Shape inner = Ellipse(centre, 11.8 * k, 15.8 * k, a);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Four columns step 6 from u = -12, each 4.6 wide after a 0.7 gap. Five rows step 6.4 from v
      // = -16, each 5 tall. The last row spans v 10.3..15.3.
      const double u0 = -12 + col * 6.0 + 0.7, u1 = u0 + 4.6;
      const double v0 = -16 + row * 6.4 + 0.7, v1 = v0 + 5.0;
      c.Paint(Intersect(Polygon({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, 0.8 * k), inner),
              block);
    }
  }
  // Fuse, lever and pull ring.
  const Material fuse = Metal({150, 148, 132}, 1.5 * k);
  c.Paint(Polygon({at(-4, -15), at(4, -15), at(4, -21), at(-4, -21)}, 0.8 * k), fuse);
  c.Paint(Polygon({at(-5.5, -21), at(5.5, -21), at(5.5, -25), at(-5.5, -25)}, 1.2 * k), fuse);
  c.Paint(Capsule(at(4, -23), at(10, -15), 1.7 * k, 1.7 * k), fuse);
  c.Paint(Capsule(at(10, -15), at(13.5, 2), 1.7 * k, 1.5 * k), fuse);
  const Material ring = Metal({196, 170, 96}, 1.0 * k);
  c.Paint(Capsule(at(-5, -22), at(-8, -22), 0.9 * k, 0.9 * k), ring);
  // Two concentric circles, one subtracted from the other, leave a ring 2.9 to 4.6 units from the
  // centre.
  c.Paint(
      Subtract(Ellipse(at(-12, -22), 4.6 * k, 4.6 * k), Ellipse(at(-12, -22), 2.9 * k, 2.9 * k)),
      ring);
}

// An empty result means failure, with *error set; the caller only tests for emptiness.
std::string FindFont(std::string* error) {
  std::string path;
  if (!FcInit()) {
    *error = "fontconfig cannot start";
    return path;
  }
  // The substitutions fill in defaults before matching. FcFontMatch returns the closest font,
  // which can be a different family, so the file name is checked below.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:bold"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  // The file string belongs to `match`, so it is copied into path before match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcFini();  // the generator looks up one font; let fontconfig free what it built
  // Only the real Liberation font gives the lettering its intended shapes.
  if (path.find("LiberationSans-Bold") == std::string::npos) {
    *error = "Liberation Sans Bold not found (install fonts-liberation2)";
    // A substitute font counts as failure, so the caller gets an empty path.
    path.clear();
  }
  return path;
}

// Coverage of the text as rendered by SDL_ttf, one byte per pixel.
struct Mask {
  // alpha is row-major, width*height bytes.
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

// The outline setting stays on the font, and Letter calls this with the rim first and 0 last.
// Converting to ARGB8888 puts coverage in the top byte of each pixel, whatever format SDL_ttf
// returns.
bool RenderMask(TTF_Font* font, const char* text, int outline, Mask* mask, std::string* error) {
  TTF_SetFontOutline(font, outline);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  if (!rendered) {
    *error = std::string("cannot render lettering: ") + TTF_GetError();
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) {
    *error = std::string("cannot convert lettering: ") + SDL_GetError();
    return false;
  }
  mask->width = argb->w;
  mask->height = argb->h;
  mask->alpha.resize(size_t(argb->w) * argb->h);
  // The surface is locked before its pixels are read.
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are found through pitch, which may be larger than width*4.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) mask->alpha[size_t(y) * argb->w + x] = uint8_t(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

// Blue lettering with a dark rim, centred on (cx, cy) over the picture.
bool Letter(game::Image* image, TTF_Font* font, const char* text, double cx, double cy,
            std::string* error) {
  // The rim mask comes from the outlined font. It is drawn kRim up and to the left so its letters
  // line up with the fill's.
  constexpr int kRim = 2;
  Mask rim, fill;
  if (!RenderMask(font, text, kRim, &rim, error) || !RenderMask(font, text, 0, &fill, error))
    return false;
  const int ascent = TTF_FontAscent(font);
  const int cap = int(std::lround(ascent * 0.72));  // capital height, near enough
  const int left = int(std::lround(cx - fill.width / 2.0));
  // top puts the middle of the capital band (top+ascent-cap/2) on cy. With an ascent of 35, cap is
  // 25, and cy 40 gives top 18.
  const int top = int(std::lround(cy - (ascent - cap / 2.0)));
  const Rgb navy{6, 10, 44};
  // Pixels outside the image or with zero coverage are skipped. Otherwise the colour is mixed into
  // the pixel in proportion to coverage.
  auto blend = [&](int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= image->width || y >= image->height || a <= 0) return;
    uint32_t& p = image->pixels[size_t(y) * image->width + x];
    p = Pack(Mix(Unpack(p), c, a));
  };
  // The rim goes down first and the fill over it, so the navy shows only as a border around the
  // letters.
  for (int y = 0; y < rim.height; ++y)
    for (int x = 0; x < rim.width; ++x)
      blend(left - kRim + x, top - kRim + y, navy, rim.alpha[size_t(y) * rim.width + x] / 255.0);
  const double glyph_top = top + ascent - cap, glyph_bottom = top + ascent;
  for (int y = 0; y < fill.height; ++y) {
    // Bright sky blue at the top of the letters to deep blue at their foot.
    const double t = std::clamp((top + y - glyph_top) / (glyph_bottom - glyph_top), 0.0, 1.0);
    // A two-part gradient with its bend at 45 percent of the capital height.
    const Rgb colour = t < 0.45 ? Mix(Rgb{156, 204, 255}, Rgb{60, 124, 250}, t / 0.45)
                                : Mix(Rgb{60, 124, 250}, Rgb{18, 48, 196}, (t - 0.45) / 0.55);
    for (int x = 0; x < fill.width; ++x)
      blend(left + x, top + y, colour, fill.alpha[size_t(y) * fill.width + x] / 255.0);
  }
  return true;
}

}  // namespace

// Each name in game::kButtonPictures must have a design, or the function fails. Buttons are
// appended in that order. On failure the loop stops, buttons keeps those made so far, and the font
// and SDL_ttf are still closed.
bool Buttons(std::vector<std::pair<std::string, game::Image>>* buttons, std::string* error) {
  const std::string font_path = FindFont(error);
  if (font_path.empty()) return false;
  if (TTF_Init() != 0) {
    *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return false;
  }
  TTF_Font* font = TTF_OpenFont(font_path.c_str(), 38);
  if (!font) {
    *error = "cannot open " + font_path + ": " + TTF_GetError();
    TTF_Quit();
    return false;
  }
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  TTF_SetFontKerning(font, 1);

  struct Design {
    std::string_view name;
    const char* text;
    void (*draw)(Canvas&);
  };
  // Designs are looked up by name, so their order here does not matter.
  const Design designs[] = {
      {"newgame", "New Game", DrawSubmachineGun},
      {"loadgame", "Load Game", DrawPistol},
      {"option", "Option", DrawScopedRifle},
      {"quit", "Quit",
       [](Canvas& c) {
         // Two outer grenades tilted ±12 degrees, the left one mirrored. A smaller one lies on its
         // side lower in the middle.
         DrawGrenade(c, {50, 46}, 1.5, -12, true);
         DrawGrenade(c, {263, 46}, 1.5, 12, false);
         DrawGrenade(c, {157, 62}, 1.05, 80, false);
       }},
  };
  bool ok = true;
  for (std::string_view name : game::kButtonPictures) {
    const Design* design = nullptr;
    for (const Design& d : designs)
      if (d.name == name) design = &d;
    if (!design) {
      *error = "no design for button " + std::string(name);
      ok = false;
      break;
    }
    // Each button gets a fresh canvas, so nothing painted for one shows in the next.
    Canvas canvas(kW, kH, kSupersample);
    // Negative x and y put the light at the upper left, since y grows downward; SetLight
    // normalises the vector.
    canvas.SetLight({-0.45, -0.75, 0.55});
    design->draw(canvas);
    // Edges fade into black here rather than being keyed.
    game::Image image = canvas.ResolveOverBlack();
    const double text_y = name == "quit" ? 30.0 : 40.0;
    // The lettering is blended onto the resolved image, so it lies over the weapon.
    if (!Letter(&image, font, design->text, kW / 2.0, text_y, error)) {
      ok = false;
      break;
    }
    buttons->push_back({std::string(name), std::move(image)});
  }
  // Reached both after the loop ends and after a break, so the font and SDL_ttf are always
  // released.
  TTF_CloseFont(font);
  TTF_Quit();
  return ok;
}

}  // namespace assetgen

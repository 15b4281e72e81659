// The game's icon: a soldier seen through a rifle scope, its crosshair on
// his chest. The same few shapes, laid out on a 256 by 256 grid, are written
// as a scalable SVG and drawn into PNGs of several sizes (and a BMP for the
// window) by a supersampling rasteriser that needs nothing but comparisons of
// exact binary fractions, so every run writes the same bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/art.h"

namespace assetgen {
namespace {

constexpr int kGrid = 256;  // the SVG's view box and the shapes' coordinates

struct Point {
  int x, y;
};

struct Shape {
  enum Kind { kCircle, kRing, kRect, kPolygon, kDome } kind = kCircle;
  uint32_t rgb = 0;
  bool clipped = false;                // only inside the scope's view
  int cx = 0, cy = 0, r = 0;           // circle, dome (the half above cy), ring's outer radius
  int inner = 0;                       // ring's inner radius
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rect
  std::vector<Point> points;           // polygon
};

// The view through the scope; what lies outside is clear.
constexpr int kViewX = 128, kViewY = 128, kViewR = 116;

Shape Make(Shape::Kind kind, uint32_t rgb, bool clipped) {
  Shape s;
  s.kind = kind;
  s.rgb = rgb;
  s.clipped = clipped;
  return s;
}
Shape Circle(int cx, int cy, int r, uint32_t rgb, bool clipped = false) {
  Shape s = Make(Shape::kCircle, rgb, clipped);
  s.cx = cx, s.cy = cy, s.r = r;
  return s;
}
Shape Dome(int cx, int cy, int r, uint32_t rgb) {
  Shape s = Circle(cx, cy, r, rgb);
  s.kind = Shape::kDome;
  return s;
}
Shape Ring(int cx, int cy, int inner, int outer, uint32_t rgb) {
  Shape s = Circle(cx, cy, outer, rgb);
  s.kind = Shape::kRing;
  s.inner = inner;
  return s;
}
Shape Rect(int x0, int y0, int x1, int y1, uint32_t rgb, bool clipped = false) {
  Shape s = Make(Shape::kRect, rgb, clipped);
  s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
  return s;
}
Shape Polygon(std::vector<Point> points, uint32_t rgb, bool clipped = false) {
  Shape s = Make(Shape::kPolygon, rgb, clipped);
  s.points = std::move(points);
  return s;
}

// Back to front.
std::vector<Shape> IconShapes() {
  constexpr uint32_t kSky = 0x9CD2F0, kHills = 0x6FA35C, kGround = 0x4E8B3C;
  // The walkers' colours: olive shirt and helmet, red vest, khaki trousers.
  constexpr uint32_t kSkin = 0xE2B48C, kShirt = 0x66783F, kVest = 0xC8302A, kHelmet = 0x55673A;
  constexpr uint32_t kTrousers = 0x9A8F6A, kTrousersShade = 0x7E7556, kBoot = 0x5A3A22;
  constexpr uint32_t kWood = 0x8A5530, kMetal = 0x3A3C40, kReticle = 0x15181C, kRim = 0x1E2328;
  return {
      // The landscape in view.
      Circle(kViewX, kViewY, kViewR, kSky, true),
      Polygon({{0, 176},
               {40, 150},
               {92, 166},
               {150, 140},
               {210, 162},
               {256, 148},
               {256, 256},
               {0, 256}},
              kHills, true),
      Rect(0, 184, kGrid, kGrid, kGround, true),
      // The soldier, striding right with his rifle at his hip.
      Polygon({{110, 146}, {126, 146}, {116, 188}, {100, 188}}, kTrousersShade),  // back leg
      Polygon({{94, 186}, {118, 186}, {118, 198}, {88, 198}}, kBoot),
      Polygon({{124, 146}, {142, 146}, {158, 188}, {141, 188}}, kTrousers),  // front leg
      Polygon({{139, 186}, {160, 186}, {168, 198}, {139, 198}}, kBoot),
      Polygon({{108, 100}, {142, 100}, {146, 148}, {106, 148}}, kShirt),  // body
      Polygon({{112, 104}, {140, 104}, {143, 140}, {110, 140}}, kVest),
      Circle(128, 90, 12, kSkin),  // face
      Dome(125, 82, 19, kHelmet),
      Rect(104, 80, 148, 85, kHelmet),                                 // brim
      Polygon({{84, 130}, {120, 131}, {120, 140}, {86, 145}}, kWood),  // stock
      Rect(120, 131, 160, 139, kWood),
      Rect(160, 133, 186, 136, kMetal),                                   // barrel
      Polygon({{130, 104}, {142, 104}, {155, 128}, {144, 134}}, kShirt),  // arm
      Circle(150, 134, 5, kSkin),                                         // hand
      // The crosshair on his chest.
      Ring(126, 120, 42, 47, kReticle),
      Rect(62, 118, 104, 122, kReticle),
      Rect(148, 118, 190, 122, kReticle),
      Rect(124, 56, 128, 98, kReticle),
      Rect(124, 142, 128, 184, kReticle),
      Circle(126, 120, 3, kReticle),
      // The scope's rim.
      Ring(kViewX, kViewY, 114, 124, kRim),
  };
}

// Whether the point (x, y) of the grid lies in the shape.
bool Inside(const Shape& s, double x, double y) {
  if (s.clipped) {
    const double dx = x - kViewX, dy = y - kViewY;
    if (dx * dx + dy * dy > double(kViewR) * kViewR) return false;
  }
  const double dx = x - s.cx, dy = y - s.cy, d2 = dx * dx + dy * dy;
  switch (s.kind) {
    case Shape::kCircle:
      return d2 <= double(s.r) * s.r;
    case Shape::kDome:
      return d2 <= double(s.r) * s.r && y <= s.cy;
    case Shape::kRing:
      return d2 <= double(s.r) * s.r && d2 >= double(s.inner) * s.inner;
    case Shape::kRect:
      return x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1;
    case Shape::kPolygon: {
      bool in = false;
      for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
        const Point a = s.points[i], b = s.points[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (b.x - a.x) * (y - a.y) / double(b.y - a.y))
          in = !in;
      }
      return in;
    }
  }
  return false;
}

// RGBA, row-major from the top; straight (not premultiplied) alpha.
std::vector<uint8_t> Rasterise(const std::vector<Shape>& shapes, int size) {
  constexpr int kSub = 8;  // samples a pixel, each way
  const double step = double(kGrid) / size / kSub;
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int covered = 0;
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double x = (px * kSub + sx + 0.5) * step, y = (py * kSub + sy + 0.5) * step;
          const Shape* top = nullptr;
          for (const Shape& s : shapes)
            if (Inside(s, x, y)) top = &s;
          if (!top) continue;
          ++covered;
          r += top->rgb >> 16;
          g += (top->rgb >> 8) & 255;
          b += top->rgb & 255;
        }
      }
      uint8_t* p = &rgba[(size_t(py) * size + px) * 4];
      if (covered > 0) {
        p[0] = uint8_t((r + covered / 2) / covered);
        p[1] = uint8_t((g + covered / 2) / covered);
        p[2] = uint8_t((b + covered / 2) / covered);
        p[3] = uint8_t((covered * 255 + kSub * kSub / 2) / (kSub * kSub));
      }
    }
  }
  return rgba;
}

void Put32Be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void Put32Le(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}
void Put16Le(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32Be(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32Be(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGBA PNG, each row filtered with "Up" (its bytes less those above).
bool EncodePng(const std::vector<uint8_t>& rgba, int size, std::vector<uint8_t>* png) {
  const size_t row = size_t(size) * 4;
  std::vector<uint8_t> filtered;
  for (int y = 0; y < size; ++y) {
    filtered.push_back(2);
    for (size_t i = 0; i < row; ++i) {
      const uint8_t above = y > 0 ? rgba[(y - 1) * row + i] : 0;
      filtered.push_back(uint8_t(rgba[y * row + i] - above));
    }
  }
  uLongf packed_size = compressBound(uLong(filtered.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, filtered.data(), uLong(filtered.size()), 9) != Z_OK)
    return false;
  packed.resize(packed_size);

  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png->assign(std::begin(kSignature), std::end(kSignature));
  std::vector<uint8_t> header;
  Put32Be(header, uint32_t(size));
  Put32Be(header, uint32_t(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
  PngChunk(*png, "IHDR", header);
  PngChunk(*png, "IDAT", packed);
  PngChunk(*png, "IEND", {});
  return true;
}

// A bottom-up 32-bit BMP whose fourth byte is the alpha, as SDL reads it.
std::vector<uint8_t> EncodeBmp32(const std::vector<uint8_t>& rgba, int size) {
  const uint32_t pixels = uint32_t(size) * size * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32Le(out, 54 + pixels);
  Put32Le(out, 0);
  Put32Le(out, 54);
  Put32Le(out, 40);
  Put32Le(out, uint32_t(size));
  Put32Le(out, uint32_t(size));
  Put16Le(out, 1);
  Put16Le(out, 32);
  Put32Le(out, 0);  // uncompressed
  Put32Le(out, pixels);
  Put32Le(out, 2835);  // 72 dots an inch
  Put32Le(out, 2835);
  Put32Le(out, 0);
  Put32Le(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return out;
}

// A Windows icon file holding PNG images, one per size (a size of 256 is
// written as 0 in the directory's one-byte fields).
std::vector<uint8_t> EncodeIco(const std::vector<std::pair<int, std::vector<uint8_t>>>& pngs) {
  std::vector<uint8_t> ico;
  Put16Le(ico, 0);  // reserved
  Put16Le(ico, 1);  // an icon, not a cursor
  Put16Le(ico, uint16_t(pngs.size()));
  uint32_t offset = uint32_t(6 + 16 * pngs.size());
  for (const auto& [size, png] : pngs) {
    ico.push_back(uint8_t(size % 256));
    ico.push_back(uint8_t(size % 256));
    ico.push_back(0);  // no palette
    ico.push_back(0);  // reserved
    Put16Le(ico, 1);   // colour planes
    Put16Le(ico, 32);  // bits a pixel
    Put32Le(ico, uint32_t(png.size()));
    Put32Le(ico, offset);
    offset += uint32_t(png.size());
  }
  for (const auto& entry : pngs) ico.insert(ico.end(), entry.second.begin(), entry.second.end());
  return ico;
}

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

std::string Svg(const std::vector<Shape>& shapes) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kGrid << "\" height=\"" << kGrid
      << "\" viewBox=\"0 0 " << kGrid << " " << kGrid << "\">\n"
      << "  <title>Game</title>\n"
      << "  <defs><clipPath id=\"view\"><circle cx=\"" << kViewX << "\" cy=\"" << kViewY
      << "\" r=\"" << kViewR << "\"/></clipPath></defs>\n";
  for (const Shape& s : shapes) {
    svg << "  ";
    switch (s.kind) {
      case Shape::kCircle:
        svg << "<circle cx=\"" << s.cx << "\" cy=\"" << s.cy << "\" r=\"" << s.r << "\" fill=\""
            << Hex(s.rgb) << "\"";
        break;
      case Shape::kDome:
        svg << "<path d=\"M" << s.cx - s.r << "," << s.cy << " A" << s.r << "," << s.r << " 0 0 1 "
            << s.cx + s.r << "," << s.cy << " Z\" fill=\"" << Hex(s.rgb) << "\"";
        break;
      case Shape::kRing:
        // A stroke of the ring's width along its middle, which may fall on a half.
        svg << "<circle cx=\"" << s.cx << "\" cy=\"" << s.cy << "\" r=\"" << (s.r + s.inner) / 2
            << ((s.r + s.inner) % 2 ? ".5" : "") << "\" fill=\"none\" stroke=\"" << Hex(s.rgb)
            << "\" stroke-width=\"" << s.r - s.inner << "\"";
        break;
      case Shape::kRect:
        svg << "<rect x=\"" << s.x0 << "\" y=\"" << s.y0 << "\" width=\"" << s.x1 - s.x0
            << "\" height=\"" << s.y1 - s.y0 << "\" fill=\"" << Hex(s.rgb) << "\"";
        break;
      case Shape::kPolygon:
        svg << "<polygon points=\"";
        for (size_t i = 0; i < s.points.size(); ++i)
          svg << (i ? " " : "") << s.points[i].x << "," << s.points[i].y;
        svg << "\" fill=\"" << Hex(s.rgb) << "\"";
        break;
    }
    if (s.clipped) svg << " clip-path=\"url(#view)\"";
    svg << "/>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) *error = "cannot write " + path.string();
  return bool(out);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
               std::string* error) {
  return WriteFile(path, std::string(bytes.begin(), bytes.end()), error);
}

}  // namespace

bool WriteIcons(const std::string& dir, std::string* error) {
  const std::filesystem::path out(dir);
  const std::vector<Shape> shapes = IconShapes();
  if (!WriteFile(out / "game.svg", Svg(shapes), error)) return false;
  std::vector<std::pair<int, std::vector<uint8_t>>> pngs;
  for (int size : kIconSizes) {
    const std::vector<uint8_t> rgba = Rasterise(shapes, size);
    std::vector<uint8_t> png;
    if (!EncodePng(rgba, size, &png)) {
      *error = "cannot compress the " + std::to_string(size) + " pixel icon";
      return false;
    }
    const std::string name = "game-" + std::to_string(size);
    if (!WriteFile(out / (name + ".png"), png, error)) return false;
    if (size == kWindowIconSize &&
        !WriteFile(out / (name + ".bmp"), EncodeBmp32(rgba, size), error))
      return false;
    pngs.emplace_back(size, std::move(png));
  }
  return WriteFile(out / "game.ico", EncodeIco(pngs), error);
}

}  // namespace assetgen

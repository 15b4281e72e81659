// A small software rasteriser for the game's figures and buttons. Shapes are
// signed distance functions, painted over each other onto a supersampled
// canvas with a simple rounded-relief shading, then reduced to pixels.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "platform/bmp.h"

namespace assetgen {

struct Vec {
  double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, double k) {
  return {a.x * k, a.y * k};
}
inline double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
inline double Length(Vec a) {
  return std::sqrt(Dot(a, a));
}
inline Vec Lerp(Vec a, Vec b, double t) {
  return a + (b - a) * t;
}
inline Vec Rotate(Vec v, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
constexpr double kPi = 3.14159265358979323846;
inline double Deg(double degrees) {
  return degrees * kPi / 180.0;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb operator*(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb Mix(Rgb a, Rgb b, double t) {
  return a * (1 - t) + b * t;
}
uint32_t Pack(Rgb c);  // clamped and rounded to 0x00RRGGBB
Rgb Unpack(uint32_t p);

// A shape: signed distance in pixels (negative inside) and a bounding box.
struct Shape {
  std::function<double(Vec)> distance;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Tapered capsule: a thick line from a to b with radii ra and rb.
Shape Capsule(Vec a, Vec b, double ra, double rb);
// Closed polygon, its corners rounded by growing it by `round` pixels.
Shape Polygon(std::vector<Vec> points, double round = 0);
// Ellipse with radii rx and ry, turned by `angle` radians.
Shape Ellipse(Vec centre, double rx, double ry, double angle = 0);
// The part of a that lies inside b.
Shape Intersect(Shape a, const Shape& b);
// The part of a that lies outside b.
Shape Subtract(Shape a, const Shape& b);
// a moved by `offset`.
Shape Moved(Shape a, Vec offset);

// How a shape is coloured.
struct Material {
  Rgb base;
  Rgb outline{20, 20, 20};
  double outline_width = 0;  // pixels; 0: no outline
  double relief = 3;         // pixels from the edge over which the surface rounds off; 0: flat
  double ambient = 0.58, diffuse = 0.62;
  double gloss = 0.0, shininess = 18;  // specular highlight
  double grain = 0.0;                  // per-pixel colour jitter, a fraction of the colour
  uint32_t grain_seed = 1;
};

// The light of all the game's figures: from above, in front and to the left.
struct Light {
  double x = -0.5, y = -0.62, z = 0.6;
};

class Canvas {
 public:
  Canvas(int width, int height, int supersample);
  int width() const { return width_; }
  int height() const { return height_; }

  void Paint(const Shape& shape, const Material& material);
  // Paints with a colour function instead of a material (no shading).
  void PaintWith(const Shape& shape, const std::function<Rgb(Vec)>& colour);
  void SetLight(Light light);
  // Draws everything that follows enlarged by `scale` about `pivot`; shapes
  // and material widths stay in the units they were made in.
  void SetZoom(double scale, Vec pivot);

  // Reduces to pixels: a pixel is painted where at least `min_coverage` of its
  // samples are, with the mean colour of those samples; elsewhere it is
  // `empty`. Painted pixels are never exactly `empty`.
  game::Image Resolve(double min_coverage, uint32_t empty = 0) const;
  // Reduces to pixels blending each pixel's samples over black by coverage:
  // smooth edges for pictures that are not cut out by a key.
  game::Image ResolveOverBlack() const;

 private:
  int width_, height_, ss_;
  std::vector<Rgb> colour_;
  std::vector<unsigned char> covered_;
  double lx_, ly_, lz_;
  double zoom_ = 1.0;
  Vec pivot_;
};

}  // namespace assetgen

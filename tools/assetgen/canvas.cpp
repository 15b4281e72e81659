/*
 * A small signed-distance rasteriser. Each Shape is a distance function (negative inside) with a
 * bounding box; capsules, polygons and ellipses can be intersected, subtracted or moved. A Canvas
 * holds a supersampled colour buffer and a coverage flag per sample. Paint shades every sample
 * inside a shape from a Material and overwrites whatever was painted there before, so later shapes
 * sit in front. Resolve or ResolveOverBlack then averages each pixel's samples into an Image.
 * SetLight and SetZoom only affect Paint calls made after them.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <limits>

#include "tools/assetgen/random.h"

namespace assetgen {

// Each channel is rounded and clamped to 0..255 and packed as 0xRRGGBB with a zero top byte, so
// 255.6 gives 255 and -3 gives 0.
uint32_t Pack(Rgb c) {
  auto channel = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
  return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
Rgb Unpack(uint32_t p) {
  return {double((p >> 16) & 255), double((p >> 8) & 255), double(p & 255)};
}

// The radius grows linearly from ra at a to rb at b, using the same t as the nearest point on the
// segment, which gives a tapered capsule; len2's floor keeps a zero-length segment from dividing
// by zero.
Shape Capsule(Vec a, Vec b, double ra, double rb) {
  Shape s;
  s.distance = [a, b, ra, rb](Vec p) {
    const Vec ab = b - a;
    const double len2 = std::max(Dot(ab, ab), 1e-9);
    const double t = std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0);
    return Length(p - (a + ab * t)) - (ra + (rb - ra) * t);
  };
  const double r = std::max(ra, rb);
  s.x0 = std::min(a.x, b.x) - r;
  s.y0 = std::min(a.y, b.y) - r;
  s.x1 = std::max(a.x, b.x) + r;
  s.y1 = std::max(a.y, b.y) + r;
  return s;
}

// The distance is to the nearest edge, made negative inside by an even-odd crossing count, then
// reduced by round, which grows the polygon outward with rounded corners; the box is padded by
// round to match.
Shape Polygon(std::vector<Vec> points, double round) {
  Shape s;
  s.x0 = s.y0 = std::numeric_limits<double>::max();
  s.x1 = s.y1 = std::numeric_limits<double>::lowest();
  for (Vec p : points) {
    s.x0 = std::min(s.x0, p.x - round);
    s.y0 = std::min(s.y0, p.y - round);
    s.x1 = std::max(s.x1, p.x + round);
    s.y1 = std::max(s.y1, p.y + round);
  }
  s.distance = [points = std::move(points), round](Vec p) {
    double best = std::numeric_limits<double>::max();
    bool inside = false;
    const size_t n = points.size();
    // j trails i, so the first pass takes the closing edge from the last point to the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vec a = points[j], b = points[i];
      const Vec ab = b - a;
      const double t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-12), 0.0, 1.0);
      best = std::min(best, Length(p - (a + ab * t)));
      // The crossing test only divides when a.y and b.y lie on opposite sides of p.y, so b.y - a.y
      // is never zero there.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
        inside = !inside;
    }
    return (inside ? -best : best) - round;
  };
  return s;
}

Shape Ellipse(Vec centre, double rx, double ry, double angle) {
  Shape s;
  s.distance = [centre, rx, ry, angle](Vec p) {
    const Vec q = Rotate(p - centre, -angle);
    // A close approximation of the distance to an ellipse.
    const double k0 = std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
    const double k1 = std::sqrt(q.x * q.x / (rx * rx * rx * rx) + q.y * q.y / (ry * ry * ry * ry));
    // At the centre both terms vanish; the point then counts as the smaller radius deep inside.
    if (k1 < 1e-9) return -std::min(rx, ry);
    return k0 * (k0 - 1.0) / k1;
  };
  // A square of the larger radius holds the ellipse at any angle.
  const double r = std::max(rx, ry);
  s.x0 = centre.x - r;
  s.y0 = centre.y - r;
  s.x1 = centre.x + r;
  s.y1 = centre.y + r;
  return s;
}

Shape Intersect(Shape a, const Shape& b) {
  Shape s;
  // Inside both means both distances are negative, so the larger one decides; the box is the
  // overlap of the two boxes.
  s.distance = [da = a.distance, db = b.distance](Vec p) { return std::max(da(p), db(p)); };
  s.x0 = std::max(a.x0, b.x0);
  s.y0 = std::max(a.y0, b.y0);
  s.x1 = std::min(a.x1, b.x1);
  s.y1 = std::min(a.y1, b.y1);
  return s;
}

Shape Subtract(Shape a, const Shape& b) {
  Shape s = a;
  // This keeps what lies inside a and outside b, so a's box still bounds the result.
  s.distance = [da = a.distance, db = b.distance](Vec p) { return std::max(da(p), -db(p)); };
  return s;
}

Shape Moved(Shape a, Vec offset) {
  Shape s = a;
  s.distance = [d = a.distance, offset](Vec p) { return d(p - offset); };
  s.x0 += offset.x;
  s.x1 += offset.x;
  s.y0 += offset.y;
  s.y1 += offset.y;
  return s;
}

// Both buffers hold width*height*supersample² samples, none of them covered yet.
Canvas::Canvas(int width, int height, int supersample)
    : width_(width),
      height_(height),
      ss_(supersample),
      colour_(size_t(width) * height * supersample * supersample),
      covered_(colour_.size(), 0) {
  SetLight(Light{});
}

// The light direction is normalised here, so Paint can use it directly in dot products.
void Canvas::SetLight(Light light) {
  const double n = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
  lx_ = light.x / n;
  ly_ = light.y / n;
  lz_ = light.z / n;
}

void Canvas::SetZoom(double scale, Vec pivot) {
  zoom_ = scale;
  pivot_ = pivot;
}

// The shape's box is zoomed about the pivot, turned into sample indices, padded by one sample and
// clamped to the buffer. Each sample centre is mapped back through the zoom before the distance
// test; with ss 4, sample i=5 tests x = 1.375.
void Canvas::PaintWith(const Shape& shape, const std::function<Rgb(Vec)>& colour) {
  const int sw = width_ * ss_, sh = height_ * ss_;
  const double x0 = pivot_.x + (shape.x0 - pivot_.x) * zoom_;
  const double y0 = pivot_.y + (shape.y0 - pivot_.y) * zoom_;
  const double x1 = pivot_.x + (shape.x1 - pivot_.x) * zoom_;
  const double y1 = pivot_.y + (shape.y1 - pivot_.y) * zoom_;
  const int i0 = std::max(0, int(std::floor(x0 * ss_)) - 1);
  const int j0 = std::max(0, int(std::floor(y0 * ss_)) - 1);
  const int i1 = std::min(sw - 1, int(std::ceil(x1 * ss_)) + 1);
  const int j1 = std::min(sh - 1, int(std::ceil(y1 * ss_)) + 1);
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      const Vec screen{(i + 0.5) / ss_, (j + 0.5) / ss_};
      const Vec p = pivot_ + (screen - pivot_) * (1.0 / zoom_);
      if (shape.distance(p) >= 0) continue;
      const size_t at = size_t(j) * sw + i;
      colour_[at] = colour(p);
      covered_[at] = 1;
    }
  }
}

void Canvas::Paint(const Shape& shape, const Material& m) {
  // This is the half vector between the light and a viewer looking down +z, used for the gloss
  // highlight.
  const double hx = (lx_ + 0), hy = ly_, hz = lz_ + 1.0;
  const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
  PaintWith(shape, [&](Vec p) {
    const double d = shape.distance(p);
    const double depth = -d;
    if (m.outline_width > 0 && depth < m.outline_width) return m.outline;
    double nx = 0, ny = 0, nz = 1;
    if (m.relief > 0) {
      // The normal tilts fully outward at the inner edge of the outline and flattens over `relief`
      // units inward. With outline 0.8 and relief 2, depth 1.8 gives t 0.5, k 0.5, so nz is about
      // 0.87.
      const double t = std::clamp((depth - m.outline_width) / m.relief, 0.0, 1.0);
      const double k = 1.0 - t;
      if (k > 0) {
        const double e = 0.2;
        // Central differences of the distance give the outward direction of the nearest edge.
        double gx = shape.distance({p.x + e, p.y}) - shape.distance({p.x - e, p.y});
        double gy = shape.distance({p.x, p.y + e}) - shape.distance({p.x, p.y - e});
        const double gl = std::sqrt(gx * gx + gy * gy);
        if (gl > 1e-9) {
          gx /= gl;
          gy /= gl;
        }
        nx = gx * k;
        ny = gy * k;
        nz = std::sqrt(std::max(0.0, 1.0 - k * k));
      }
    }
    const double lambert = std::max(0.0, nx * lx_ + ny * ly_ + nz * lz_);
    double intensity = m.ambient + m.diffuse * lambert;
    if (m.grain > 0) {
      // Grain cells are half a unit square, so all samples in one cell share the same brightness
      // factor.
      const int gi = int(std::floor(p.x * 2)), gj = int(std::floor(p.y * 2));
      intensity *= 1.0 + m.grain * (Hash2(gi, gj, m.grain_seed) * 2 - 1);
    }
    Rgb c = m.base * intensity;
    if (m.gloss > 0) {
      const double highlight = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn);
      // The highlight is added as equal grey on all three channels, which brightens a colour
      // toward white.
      const double s = m.gloss * std::pow(highlight, m.shininess) * 255.0;
      c = c + Rgb{s, s, s};
    }
    return c;
  });
}

game::Image Canvas::Resolve(double min_coverage, uint32_t empty) const {
  game::Image image;
  image.width = width_;
  image.height = height_;
  image.pixels.assign(size_t(width_) * height_, empty);
  const int sw = width_ * ss_;
  // need is the fewest covered samples a pixel must have: min_coverage 0.5 at ss 4 means 8 of 16.
  // Pixels with fewer keep `empty`.
  const int need = int(std::ceil(min_coverage * ss_ * ss_ - 1e-9));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Rgb sum;
      int count = 0;
      for (int j = 0; j < ss_; ++j) {
        for (int i = 0; i < ss_; ++i) {
          const size_t at = size_t(y * ss_ + j) * sw + (x * ss_ + i);
          if (!covered_[at]) continue;
          sum = sum + colour_[at];
          ++count;
        }
      }
      if (count == 0 || count < need) continue;
      uint32_t p = Pack(sum * (1.0 / count));
      if (p == empty) p ^= 0x010101;  // one step off the key: still dark, never transparent
      image.pixels[size_t(y) * width_ + x] = p;
    }
  }
  return image;
}

// This divides by every sample, not only the covered ones, so edges fade into black: 4 of 16
// samples at 200 give 50.
game::Image Canvas::ResolveOverBlack() const {
  game::Image image;
  image.width = width_;
  image.height = height_;
  image.pixels.assign(size_t(width_) * height_, 0);
  const int sw = width_ * ss_;
  const double per_sample = 1.0 / (ss_ * ss_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Rgb sum;
      for (int j = 0; j < ss_; ++j) {
        for (int i = 0; i < ss_; ++i) {
          const size_t at = size_t(y * ss_ + j) * sw + (x * ss_ + i);
          if (covered_[at]) sum = sum + colour_[at];
        }
      }
      image.pixels[size_t(y) * width_ + x] = Pack(sum * per_sample);
    }
  }
  return image;
}

}  // namespace assetgen

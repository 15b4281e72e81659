#include "platform/picture_list.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/error.h"

namespace game {

PictureItem::PictureItem(std::string name, Image picture, int pattern_width, int pattern_height,
                         Pixel transparent_color, bool transparent)
    : name_(std::move(name)),
      picture_(std::move(picture)),
      pattern_width_(pattern_width),
      pattern_height_(pattern_height),
      key_(transparent_color),
      transparent_(transparent) {
  width_ = pattern_width_ > 0 ? pattern_width_ : picture_.width;
  height_ = pattern_height_ > 0 ? pattern_height_ : picture_.height;
  if (width_ > 0 && height_ > 0) {
    columns_ = picture_.width / width_;
    count_ = columns_ * (picture_.height / height_);
  }
  Prepare();
}

int PictureItem::Wrap(int pattern) const {
  if (static_cast<unsigned>(pattern) < static_cast<unsigned>(count_)) return pattern;
  if (count_ <= 0) return 0;
  pattern %= count_;
  return pattern < 0 ? pattern + count_ : pattern;
}

Rect PictureItem::PatternRect(int pattern) const {
  if (count_ <= 0) return {};
  pattern = Wrap(pattern);
  const int left = (pattern % columns_) * width_, top = (pattern / columns_) * height_;
  return {left, top, left + width_, top + height_};
}

void PictureItem::Prepare() {
  words_per_row_ = (width_ + 63) / 64 + 1;
  masks_.assign(static_cast<size_t>(count_) * height_ * words_per_row_, 0);
  span_starts_.assign(static_cast<size_t>(count_) * height_ + 1, 0);
  spans_.clear();
  opaque_bounds_.assign(static_cast<size_t>(count_), Rect{});
  extents_.assign(static_cast<size_t>(count_) * height_, Extent{0, 0});
  for (int p = 0; p < count_; ++p) {
    const Rect r = PatternRect(p);
    Rect& box = opaque_bounds_[p];
    box = {width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      uint64_t* bits = masks_.data() + (static_cast<size_t>(p) * height_ + y) * words_per_row_;
      const Pixel* src = picture_.pixels.data() + static_cast<size_t>(r.top + y) * picture_.width + r.left;
      int run_start = -1;
      for (int x = 0; x <= width_; ++x) {
        const bool opaque = x < width_ && (!transparent_ || (src[x] & 0xFFFFFF) != key_);
        if (opaque) bits[x / 64] |= uint64_t{1} << (x % 64);
        if (opaque && run_start < 0) run_start = x;
        if (!opaque && run_start >= 0) {
          spans_.push_back({static_cast<uint16_t>(run_start), static_cast<uint16_t>(x - run_start)});
          run_start = -1;
        }
      }
      const size_t line = static_cast<size_t>(p) * height_ + y;
      span_starts_[line + 1] = static_cast<uint32_t>(spans_.size());
      if (span_starts_[line + 1] > span_starts_[line]) {
        const Span& first = spans_[span_starts_[line]];
        const Span& last = spans_.back();
        extents_[line] = {first.x, static_cast<uint16_t>(last.x + last.length)};
        box = {std::min<int>(box.left, first.x), std::min(box.top, y),
               std::max<int>(box.right, last.x + last.length), y + 1};
      }
    }
    if (box.Empty()) box = {};
  }
  band_extents_.assign(extents_.size(), Extent{0, 0});
  for (int p = 0; p < count_; ++p)
    for (int y = 0; y < height_; ++y) {
      const size_t line = static_cast<size_t>(p) * height_ + y;
      Extent band{0, 0};
      for (int k = y; k < std::min(y + kBand, height_); ++k) {
        const Extent& e = extents_[static_cast<size_t>(p) * height_ + k];
        if (e.from == e.to) continue;
        band = band.from == band.to ? e : Extent{std::min(band.from, e.from), std::max(band.to, e.to)};
      }
      band_extents_[line] = band;
    }
}

Rect PictureItem::OpaqueBounds(int pattern) const {
  return count_ > 0 ? opaque_bounds_[Wrap(pattern)] : Rect{};
}

const uint64_t* PictureItem::MaskRow(int pattern, int py) const {
  return masks_.data() + (static_cast<size_t>(Wrap(pattern)) * height_ + py) * words_per_row_;
}

bool PictureItem::Opaque(int pattern, int px, int py) const {
  if (count_ <= 0 || px < 0 || py < 0 || px >= width_ || py >= height_) return false;
  return (MaskRow(pattern, py)[px / 64] >> (px % 64)) & 1;
}

namespace {

// Copies a run of opaque pixels. Most runs of a figure are a few dozen pixels
// long, too short for a call to memcpy to pay off: they are copied inline, in
// blocks of fixed size, the last block overlapping the one before.
inline void CopyRun(Pixel* d, const Pixel* s, int n) {
  if (n > 64) {
    std::memcpy(d, s, sizeof(Pixel) * n);
  } else if (n >= 8) {
    for (int i = 0; i < n - 8; i += 8) std::memcpy(d + i, s + i, 8 * sizeof(Pixel));
    std::memcpy(d + n - 8, s + n - 8, 8 * sizeof(Pixel));
  } else if (n >= 4) {
    std::memcpy(d, s, 4 * sizeof(Pixel));
    std::memcpy(d + n - 4, s + n - 4, 4 * sizeof(Pixel));
  } else if (n >= 2) {
    std::memcpy(d, s, 2 * sizeof(Pixel));
    std::memcpy(d + n - 2, s + n - 2, 2 * sizeof(Pixel));
  } else if (n == 1) {
    d[0] = s[0];
  }
}

}  // namespace

void PictureItem::Draw(Surface& dst, int x, int y, int pattern, const Rect& clip) const {
  if (count_ <= 0) return;
  pattern = Wrap(pattern);
  const Rect area = Intersect(Intersect(clip, dst.bounds()), {x, y, x + width_, y + height_});
  if (area.Empty()) return;
  const Rect src = PatternRect(pattern);
  // Right after a fill, a pattern that covers the whole surface (the frame's
  // clear, then its background) writes the fill colour itself where it is
  // transparent: the surface is gone over once instead of twice.
  Pixel fill = 0;
  const bool covering = area.left == 0 && area.top == 0 && area.right == dst.width() &&
                        area.bottom == dst.height() && dst.TakePendingFill(&fill);
  // Rows that lie wholly inside the area need no clipping of their runs.
  const bool whole_rows = x >= area.left && x + width_ <= area.right;
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const int py = dy - y;
    const size_t line = static_cast<size_t>(pattern) * height_ + py;
    const Pixel* s = picture_.pixels.data() + static_cast<size_t>(src.top + py) * picture_.width + src.left;
    Pixel* d = dst.row(dy);
    const Span* run = spans_.data() + span_starts_[line];
    const Span* const end = spans_.data() + span_starts_[line + 1];
    if (covering) {
      // The whole row in one copy, then the fill where the picture has its
      // key: few and short gaps in a background.
      std::memcpy(d, s - x, sizeof(Pixel) * area.right);
      int gap = 0;  // the next pixel that may be transparent
      for (; run != end; ++run) {
        const int from = std::max(x + run->x, 0), to = std::min(x + run->x + run->length, area.right);
        if (from >= to) continue;
        std::fill(d + gap, d + from, fill);
        gap = to;
      }
      std::fill(d + gap, d + area.right, fill);
      continue;
    }
    if (whole_rows) {
      for (; run != end; ++run) CopyRun(d + x + run->x, s + run->x, run->length);
      continue;
    }
    for (; run != end; ++run) {
      const int from = std::max(x + run->x, area.left);
      const int to = std::min(x + run->x + run->length, area.right);
      if (from < to) CopyRun(d + from, s + (from - x), to - from);
    }
  }
}

namespace {

// 64 bits of a mask row starting at bit `at`. The word after the last one
// that holds pixels is padding, so reading one word ahead is always safe.
inline uint64_t Bits64(const uint64_t* row, int at) {
  const int w = at >> 6, s = at & 63;
  // Shifting in two steps keeps the shift in range when s is 0.
  return (row[w] >> s) | ((row[w + 1] << 1) << (63 - s));
}

}  // namespace

bool PatternsTouch(const PictureItem& a, int a_pattern, int ax, int ay, const PictureItem& b,
                   int b_pattern, int bx, int by) {
  if (a.count_ <= 0 || b.count_ <= 0) return false;
  a_pattern = a.Wrap(a_pattern);
  b_pattern = b.Wrap(b_pattern);
  // Only where both patterns have opaque pixels can they meet: many overlaps
  // of two figures are decided here, or row by row below, before any mask.
  const Rect oa = a.opaque_bounds_[a_pattern], ob = b.opaque_bounds_[b_pattern];
  const int64_t left = std::max<int64_t>(int64_t{ax} + oa.left, int64_t{bx} + ob.left);
  const int64_t top = std::max<int64_t>(int64_t{ay} + oa.top, int64_t{by} + ob.top);
  const int64_t right = std::min<int64_t>(int64_t{ax} + oa.right, int64_t{bx} + ob.right);
  const int64_t bottom = std::min<int64_t>(int64_t{ay} + oa.bottom, int64_t{by} + ob.bottom);
  if (left >= right || top >= bottom) return false;

  // From here on, columns count from `left` and rows from `top`.
  const int width = static_cast<int>(right - left), rows = static_cast<int>(bottom - top);
  const int a_x = static_cast<int>(left - ax), b_x = static_cast<int>(left - bx);
  const size_t a_line = static_cast<size_t>(a_pattern) * a.height_ + static_cast<size_t>(top - ay);
  const size_t b_line = static_cast<size_t>(b_pattern) * b.height_ + static_cast<size_t>(top - by);
  using Extent = PictureItem::Extent;
  const Extent* ea = a.extents_.data() + a_line;
  const Extent* eb = b.extents_.data() + b_line;
  const Extent* band_a = a.band_extents_.data() + a_line;
  const Extent* band_b = b.band_extents_.data() + b_line;
  const uint64_t* ra = a.masks_.data() + a_line * a.words_per_row_;
  const uint64_t* rb = b.masks_.data() + b_line * b.words_per_row_;
  // Columns where the opaque runs of both rows (or bands of rows) lie.
  auto from = [&](const Extent& ex_a, const Extent& ex_b) { return std::max({0, ex_a.from - a_x, ex_b.from - b_x}); };
  auto to = [&](const Extent& ex_a, const Extent& ex_b) { return std::min({width, ex_a.to - a_x, ex_b.to - b_x}); };
  for (int band = 0; band < rows; band += PictureItem::kBand) {
    if (from(band_a[band], band_b[band]) >= to(band_a[band], band_b[band])) continue;
    for (int y = band; y < std::min(rows, band + PictureItem::kBand); ++y) {
      const int x0 = from(ea[y], eb[y]), x1 = to(ea[y], eb[y]);
      const uint64_t* row_a = ra + static_cast<size_t>(y) * a.words_per_row_;
      const uint64_t* row_b = rb + static_cast<size_t>(y) * b.words_per_row_;
      for (int x = x0; x < x1; x += 64) {
        uint64_t both = Bits64(row_a, a_x + x) & Bits64(row_b, b_x + x);
        if (x1 - x < 64) both &= (uint64_t{1} << (x1 - x)) - 1;
        if (both) return true;
      }
    }
  }
  return false;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

PictureItem& PictureList::Add(std::unique_ptr<PictureItem> item) {
  items_.push_back(std::move(item));
  return *items_.back();
}

const PictureItem* PictureList::Find(std::string_view name) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (SameName((*it)->Name(), name)) return it->get();
  return nullptr;
}

const PictureItem& PictureList::FindPicture(std::string_view name) const {
  if (const PictureItem* item = Find(name)) return *item;
  throw EPictureCollectionError("Image '" + std::string(name) + "' not found");
}

}  // namespace game

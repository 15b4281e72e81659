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
  for (int p = 0; p < count_; ++p) {
    const Rect r = PatternRect(p);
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
      span_starts_[static_cast<size_t>(p) * height_ + y + 1] = static_cast<uint32_t>(spans_.size());
    }
  }
}

const uint64_t* PictureItem::MaskRow(int pattern, int py) const {
  return masks_.data() + (static_cast<size_t>(Wrap(pattern)) * height_ + py) * words_per_row_;
}

bool PictureItem::Opaque(int pattern, int px, int py) const {
  if (count_ <= 0 || px < 0 || py < 0 || px >= width_ || py >= height_) return false;
  return (MaskRow(pattern, py)[px / 64] >> (px % 64)) & 1;
}

void PictureItem::Draw(Surface& dst, int x, int y, int pattern, const Rect& clip) const {
  if (count_ <= 0) return;
  pattern = Wrap(pattern);
  const Rect area = Intersect(Intersect(clip, dst.bounds()), {x, y, x + width_, y + height_});
  if (area.Empty()) return;
  const Rect src = PatternRect(pattern);
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const int py = dy - y;
    const size_t line = static_cast<size_t>(pattern) * height_ + py;
    const Pixel* s = picture_.pixels.data() + static_cast<size_t>(src.top + py) * picture_.width + src.left;
    Pixel* d = dst.row(dy);
    for (uint32_t i = span_starts_[line]; i < span_starts_[line + 1]; ++i) {
      const int from = std::max(x + spans_[i].x, area.left);
      const int to = std::min(x + spans_[i].x + spans_[i].length, area.right);
      if (from < to) std::memcpy(d + from, s + (from - x), sizeof(Pixel) * (to - from));
    }
  }
}

namespace {

// 64 bits of a mask row starting at bit `at`.
inline uint64_t Bits64(const uint64_t* row, int at) {
  const int w = at >> 6, s = at & 63;
  return s == 0 ? row[w] : (row[w] >> s) | (row[w + 1] << (64 - s));
}

}  // namespace

bool PatternsTouch(const PictureItem& a, int a_pattern, int ax, int ay, const PictureItem& b,
                   int b_pattern, int bx, int by) {
  if (a.PatternCount() <= 0 || b.PatternCount() <= 0) return false;
  const int64_t left = std::max<int64_t>(ax, bx), top = std::max<int64_t>(ay, by);
  const int64_t right = std::min<int64_t>(int64_t{ax} + a.Width(), int64_t{bx} + b.Width());
  const int64_t bottom = std::min<int64_t>(int64_t{ay} + a.Height(), int64_t{by} + b.Height());
  if (left >= right || top >= bottom) return false;
  const int width = static_cast<int>(right - left);
  const int a_x = static_cast<int>(left - ax), b_x = static_cast<int>(left - bx);
  for (int64_t y = top; y < bottom; ++y) {
    const uint64_t* ra = a.MaskRow(a_pattern, static_cast<int>(y - ay));
    const uint64_t* rb = b.MaskRow(b_pattern, static_cast<int>(y - by));
    for (int done = 0; done < width; done += 64) {
      uint64_t both = Bits64(ra, a_x + done) & Bits64(rb, b_x + done);
      if (width - done < 64) both &= (uint64_t{1} << (width - done)) - 1;
      if (both) return true;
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

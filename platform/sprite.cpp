#include "platform/sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace game {
namespace {

// Whole pixels of a position, truncated toward zero and kept in range.
int Trunc(double v) {
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Without short cuts: scans test many rectangles, and branches on the
// outcome would mostly be guessed wrong.
bool Overlap(const Rect& a, const Rect& b) {
  return (a.left < b.right) & (b.left < a.right) & (a.top < b.bottom) & (b.top < a.bottom);
}

Sprite& Element(const std::unique_ptr<Sprite>& s) { return *s; }
Sprite& Element(Sprite* s) { return *s; }

// A sprite's rectangle; its right and bottom edges are kept within range.
Rect MakeRect(double x, double y, int w, int h) {
  const int left = Trunc(x), top = Trunc(y);
  const int64_t right = std::min<int64_t>(int64_t{left} + w, std::numeric_limits<int>::max());
  const int64_t bottom = std::min<int64_t>(int64_t{top} + h, std::numeric_limits<int>::max());
  return {left, top, static_cast<int>(right), static_cast<int>(bottom)};
}

}  // namespace

// --- Sprite ---

Sprite::Sprite(SpriteEngine& engine) : engine_(engine), anchor_(std::make_shared<Sprite*>(this)) {}

Sprite::~Sprite() { *anchor_ = nullptr; }

void Sprite::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  engine_.Resort(this);
}

void Sprite::Kill() {
  if (dead_) return;
  dead_ = true;
  engine_.MarkDead(this);
}

Rect Sprite::BoundsRect() const { return MakeRect(PosX, PosY, SpriteWidth, SpriteHeight); }

void Sprite::CheckHits() { ScanHits(engine_.sprites_); }

template <class List>
void Sprite::ScanHits(const List& others) {
  if (dead_ || !Collisioned) return;
  const Rect mine = BoundsRect();
  auto overlaps = [&](const Sprite& other) {
    // An image sprite's bounds are its position and size (final), so most
    // sprites need no virtual call here.
    const Rect theirs = other.image_ ? MakeRect(other.PosX, other.PosY, other.SpriteWidth, other.SpriteHeight)
                                     : other.BoundsRect();
    return Overlap(mine, theirs) && &other != this && other.Collisioned;
  };
  // Sprites created by a hit response join the end and are visited too.
  for (size_t i = 0; i < others.size(); ++i) {
    // Rectangles first, in a tight loop that calls nothing.
    const size_t count = others.size();
    while (i < count && !overlaps(Element(others[i]))) ++i;
    if (i == count) break;
    Sprite& other = Element(others[i]);
    if (!engine_.Touching(*this, other)) continue;
    bool done = false;  // would stop the scan from entering the other's children; none have any
    OnHit(other, done);
  }
}
template void Sprite::ScanHits(const std::vector<Sprite*>&);

// --- ImageSprite ---

void ImageSprite::SetFrames(const PictureItem* picture) {
  frames_ = picture;
  SpriteWidth = picture ? picture->Width() : 0;
  SpriteHeight = picture ? picture->Height() : 0;
}

int ImageSprite::Pattern() const { return Trunc(FramePos); }

void ImageSprite::MoveStep(int move_count) {
  FramePos += FrameRate * move_count;
  if (FrameLoop) {
    // Within the loop already (and not zero, whose sign the wrap would
    // normalise), the wrap below would leave FramePos as it is.
    if (FramePos > 0 && FramePos < FrameCount) return;
    if (FrameCount > 0) {
      FramePos -= std::trunc(FramePos / FrameCount) * FrameCount;
      if (FramePos < 0) FramePos += FrameCount;
    } else {
      FramePos = 0;
    }
  } else {
    if (FramePos >= FrameCount) {
      FramePos = FrameCount - 1;
      FrameRate = 0;
    }
    if (FramePos < 0) {
      FramePos = 0;
      FrameRate = 0;
    }
  }
}

bool ImageSprite::HitTest(Sprite& other) {
  ImageSprite* image = other.image_;
  if (!image || !PixelExact) return true;
  if (!frames_ || !image->frames_) return false;
  const Rect a = BoundsRect(), b = image->BoundsRect();
  return PatternsTouch(*frames_, Pattern(), a.left, a.top, *image->frames_, image->Pattern(), b.left,
                       b.top);
}

void ImageSprite::Draw(Surface& surface, const Rect& clip) {
  if (!frames_) return;
  const Rect r = BoundsRect();
  frames_->Draw(surface, r.left, r.top, Pattern(), clip);
}

// --- BackgroundSprite ---

BackgroundSprite::BackgroundSprite(SpriteEngine& engine) : Sprite(engine) { Collisioned = false; }

void BackgroundSprite::SetFrames(const PictureItem* picture) {
  frames_ = picture;
  UpdateSize();
}

void BackgroundSprite::SetTileMap(int width, int height) {
  map_width_ = std::max(width, 0);
  map_height_ = std::max(height, 0);
  UpdateSize();
}

void BackgroundSprite::UpdateSize() {
  SpriteWidth = frames_ ? frames_->Width() * map_width_ : 0;
  SpriteHeight = frames_ ? frames_->Height() * map_height_ : 0;
}

Rect BackgroundSprite::BoundsRect() const {
  return Tiled ? Engine().Playfield() : Sprite::BoundsRect();
}

void BackgroundSprite::Draw(Surface& surface, const Rect& clip) {
  if (!frames_ || map_width_ == 0 || map_height_ == 0) return;
  const int w = frames_->Width(), h = frames_->Height();
  if (w <= 0 || h <= 0) return;
  const Rect area = Intersect(clip, surface.bounds());
  int x0 = Trunc(PosX), y0 = Trunc(PosY);
  if (Tiled) {
    // Start at the first copy that reaches into the area.
    auto first = [](int origin, int edge, int size) {
      int64_t k = (int64_t{edge} - origin) / size;
      int64_t at = origin + k * size;
      if (at > edge) at -= size;
      return static_cast<int>(at);
    };
    x0 = first(x0, area.left, w);
    y0 = first(y0, area.top, h);
    for (int y = y0; y < area.bottom; y += h)
      for (int x = x0; x < area.right; x += w) frames_->Draw(surface, x, y, 0, area);
    return;
  }
  for (int j = 0; j < map_height_; ++j)
    for (int i = 0; i < map_width_; ++i) frames_->Draw(surface, x0 + i * w, y0 + j * h, 0, area);
}

// --- SpriteEngine ---

SpriteEngine::SpriteEngine() = default;

SpriteEngine::~SpriteEngine() {
  draw_order_.clear();
  dead_.clear();
  kinds_.clear();
  // Free the newest first, as a parent frees its children.
  while (!sprites_.empty()) sprites_.pop_back();
}

void SpriteEngine::Adopt(std::unique_ptr<Sprite> sprite) {
  Sprite* raw = sprite.get();
  sprites_.push_back(std::move(sprite));
  raw->joined_ = ++joins_;
  Resort(raw);
  for (Kind& kind : kinds_)
    if (kind.is(*raw)) kind.members.push_back(raw);
}

SpriteEngine::Kind& SpriteEngine::AddKind(std::type_index type, bool (*is)(const Sprite&)) {
  Kind& kind = kinds_.emplace_back(Kind{type, is, {}});
  for (const auto& s : sprites_)
    if (is(*s)) kind.members.push_back(s.get());
  return kind;
}

void SpriteEngine::Resort(Sprite* sprite) {
  std::erase(draw_order_, sprite);
  sprite->joined_ = ++joins_;
  // Ascending layer; within a layer the newest comes first.
  auto at = std::lower_bound(draw_order_.begin(), draw_order_.end(), sprite,
                             [](const Sprite* a, const Sprite* b) {
                               if (a->layer_ != b->layer_) return a->layer_ < b->layer_;
                               return a->joined_ > b->joined_;
                             });
  draw_order_.insert(at, sprite);
}

void SpriteEngine::MarkDead(Sprite* sprite) { dead_.push_back(sprite); }

bool SpriteEngine::Touching(Sprite& scanner, Sprite& other) {
  return scanner.HitTest(other) && other.HitTest(scanner);
}

namespace {

// Which sprites may overlap a rectangle: the sprites filed by the cell of a
// coarse grid that holds their top-left corner. A query looks at the cells
// from which a sprite of the largest filed size could reach it. Sprites much
// larger than a cell, and rectangles that are not proper ones, are kept
// aside and always offered.
class ContactGrid {
 public:
  ContactGrid(const std::vector<Rect>& rects, const std::vector<uint8_t>& taking_part) {
    Rect area{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
              std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    auto filed = [&](size_t i) {
      const Rect& r = rects[i];
      return taking_part[i] && !r.Empty() && r.Width() <= kMaxSize && r.Height() <= kMaxSize;
    };
    for (size_t i = 0; i < rects.size(); ++i) {
      if (!taking_part[i]) continue;
      if (!filed(i)) {
        aside_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      const Rect& r = rects[i];
      area = {std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.left + 1),
              std::max(area.bottom, r.top + 1)};
      max_width_ = std::max(max_width_, r.Width());
      max_height_ = std::max(max_height_, r.Height());
    }
    if (area.Empty()) return;
    origin_x_ = area.left;
    origin_y_ = area.top;
    const int64_t span = std::max(int64_t{area.right} - area.left, int64_t{area.bottom} - area.top);
    cell_ = std::max<int64_t>(kCellSize, (span + kMaxCells - 1) / kMaxCells);
    columns_ = static_cast<int>((int64_t{area.right} - area.left + cell_ - 1) / cell_);
    rows_ = static_cast<int>((int64_t{area.bottom} - area.top + cell_ - 1) / cell_);
    // Count the sprites of each cell, then file them.
    starts_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    for (size_t i = 0; i < rects.size(); ++i)
      if (filed(i)) ++starts_[CellOf(rects[i]) + 1];
    for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    items_.resize(starts_.back());
    for (size_t i = 0; i < rects.size(); ++i)
      if (filed(i)) items_[next[CellOf(rects[i])]++] = static_cast<uint32_t>(i);
  }

  // Calls f(i) once for every sprite that may overlap `r`.
  template <class F>
  void Offer(const Rect& r, F f) const {
    for (uint32_t i : aside_) f(i);
    if (columns_ == 0) return;
    if (r.Empty()) {  // what such a rectangle overlaps is best left to the exact test
      for (uint32_t i : items_) f(i);
      return;
    }
    // A filed sprite overlaps r only if its corner lies above and left of
    // r's far corner, by less than the largest filed size.
    const int left = Column(int64_t{r.left} - max_width_ + 1), right = Column(int64_t{r.right} - 1);
    const int top = Row(int64_t{r.top} - max_height_ + 1), bottom = Row(int64_t{r.bottom} - 1);
    for (int y = top; y <= bottom; ++y) {
      const size_t row = static_cast<size_t>(y) * columns_;
      for (uint32_t k = starts_[row + left]; k < starts_[row + right + 1]; ++k) f(items_[k]);
    }
  }

 private:
  static constexpr int kCellSize = 64, kMaxCells = 128, kMaxSize = 4 * kCellSize;

  // The column and row of a coordinate, kept within the grid.
  int Column(int64_t x) const {
    return static_cast<int>(std::clamp<int64_t>((x - origin_x_) / cell_, 0, columns_ - 1));
  }
  int Row(int64_t y) const { return static_cast<int>(std::clamp<int64_t>((y - origin_y_) / cell_, 0, rows_ - 1)); }
  size_t CellOf(const Rect& r) const { return static_cast<size_t>(Row(r.top)) * columns_ + Column(r.left); }

  int64_t cell_ = kCellSize;
  int origin_x_ = 0, origin_y_ = 0, columns_ = 0, rows_ = 0;
  int max_width_ = 0, max_height_ = 0;
  std::vector<uint32_t> starts_, items_, aside_;
};

}  // namespace

void SpriteEngine::FindContacts(std::span<Sprite* const> scanners, std::vector<Contact>& contacts) {
  contacts.clear();
  // One look at every sprite: its rectangle, if it takes part in hit tests.
  const size_t n = sprites_.size();
  std::vector<Sprite*> order(n);
  std::vector<Rect> rects(n);
  std::vector<uint8_t> taking_part(n);
  for (size_t i = 0; i < n; ++i) {
    Sprite& s = *sprites_[i];
    order[i] = &s;
    s.place_ = static_cast<uint32_t>(i);
    taking_part[i] = s.Collisioned;
    if (s.Collisioned) rects[i] = s.BoundsRect();
  }
  const ContactGrid grid(rects, taking_part);

  // A pair is tested once, by the first of its two sprites to scan; the
  // answer waits for the other in its inbox. Hit tests change nothing, so the
  // other's own tests of the pair would give the same answer. The inboxes
  // are kept from call to call, with their memory.
  std::vector<std::vector<Answer>>& inbox = inboxes_;
  if (inbox.size() < n) inbox.resize(n);
  for (size_t i = 0; i < n; ++i) inbox[i].clear();
  std::vector<uint8_t> will_scan(n, 0);
  for (Sprite* scanner : scanners) will_scan[scanner->place_] = 1;
  std::vector<uint8_t> known(n, 0);  // for the scanner at hand: 0 untested, 1 apart, 2 touching

  std::vector<uint64_t> offered((n + 63) / 64);
  for (Sprite* scanner : scanners) {
    const uint32_t me = scanner->place_;
    will_scan[me] = 0;
    if (scanner->dead_ || !scanner->Collisioned) continue;
    for (const Answer& answer : inbox[me]) known[answer.from] = 1 + answer.touching;
    inbox[me].clear();
    const Rect mine = rects[me];
    grid.Offer(mine, [&](uint32_t i) { offered[i / 64] |= uint64_t{1} << (i % 64); });
    // In creation order, as CheckHits visits them.
    for (size_t w = 0; w < offered.size(); ++w) {
      // Which of the sprites offered overlap, found without branching on it.
      uint64_t overlapping = 0;
      for (uint64_t bits = std::exchange(offered[w], 0); bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        const uint32_t i = static_cast<uint32_t>(w * 64 + bit);
        overlapping |= static_cast<uint64_t>(Overlap(mine, rects[i]) & (i != me)) << bit;
      }
      for (; overlapping != 0; overlapping &= overlapping - 1) {
        const uint32_t i = static_cast<uint32_t>(w * 64 + std::countr_zero(overlapping));
        bool touching;
        if (known[i] != 0) {
          touching = known[i] == 2;
          known[i] = 0;
        } else {
          touching = Touching(*scanner, *order[i]);
          if (will_scan[i]) inbox[i].push_back({me, touching});
        }
        contacts.push_back({scanner, order[i], touching});
      }
    }
  }
}

void SpriteEngine::MoveAll(int move_count) {
  for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->MoveStep(move_count);
}

void SpriteEngine::SweepDead() {
  if (dead_.empty()) return;
  std::vector<Sprite*> dead;
  dead.swap(dead_);
  std::erase_if(draw_order_, [](const Sprite* s) { return s->dead_; });
  for (Kind& kind : kinds_) std::erase_if(kind.members, [](const Sprite* s) { return s->dead_; });
  // Free the most recently killed first.
  for (auto it = dead.rbegin(); it != dead.rend(); ++it) {
    auto owned = std::find_if(sprites_.begin(), sprites_.end(),
                              [&](const std::unique_ptr<Sprite>& s) { return s.get() == *it; });
    if (owned != sprites_.end()) sprites_.erase(owned);
  }
}

void SpriteEngine::DrawAll(Surface& surface) {
  for (Sprite* s : draw_order_) {
    if (!s->Shown) continue;
    const Rect r = s->BoundsRect();
    if (!Overlap(r, playfield_)) continue;
    s->Draw(surface, playfield_);
  }
}

}  // namespace game

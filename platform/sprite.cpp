#include "platform/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

// Whole pixels of a position, truncated toward zero and kept in range.
int Trunc(double v) {
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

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

void Sprite::CheckHits() {
  if (dead_ || !Collisioned) return;
  const Rect mine = BoundsRect();
  // Sprites created by a hit response join the end and are visited too.
  for (size_t i = 0; i < engine_.sprites_.size(); ++i) {
    Sprite& other = *engine_.sprites_[i];
    if (&other == this || !other.Collisioned) continue;
    if (!Overlap(mine, other.BoundsRect())) continue;
    if (!HitTest(other) || !other.HitTest(*this)) continue;
    bool done = false;  // would stop the scan from entering the other's children; none have any
    OnHit(other, done);
  }
}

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
  auto* image = dynamic_cast<ImageSprite*>(&other);
  if (!image || !PixelExact) return true;
  if (!frames_ || !image->frames_) return false;
  const Rect a = BoundsRect(), b = image->BoundsRect();
  return PatternsTouch(*frames_, Pattern(), a.left, a.top, *image->frames_, image->Pattern(),
                       b.left, b.top);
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
  // Free the newest first, as a parent frees its children.
  while (!sprites_.empty()) sprites_.pop_back();
}

void SpriteEngine::Adopt(std::unique_ptr<Sprite> sprite) {
  Sprite* raw = sprite.get();
  sprites_.push_back(std::move(sprite));
  raw->joined_ = ++joins_;
  Resort(raw);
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

void SpriteEngine::MoveAll(int move_count) {
  for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->MoveStep(move_count);
}

void SpriteEngine::SweepDead() {
  if (dead_.empty()) return;
  std::vector<Sprite*> dead;
  dead.swap(dead_);
  std::erase_if(draw_order_, [](const Sprite* s) { return s->dead_; });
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

// The sprite engine: sprites in creation order, moved once per frame, swept
// after they are killed, drawn by layer, and tested against each other.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <typeindex>
#include <vector>

#include "platform/picture_list.h"
#include "platform/playfield_fit.h"
#include "platform/surface.h"

namespace game {

class SpriteEngine;
class ImageSprite;

class Sprite {
 public:
  virtual ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  SpriteEngine& Engine() const { return engine_; }

  double PosX = 0, PosY = 0;  // top-left corner on the playfield
  int SpriteWidth = 0, SpriteHeight = 0;
  bool Shown = true;          // hidden sprites are moved and hit, but not drawn
  bool Collisioned = true;    // takes part in hit tests

  int Layer() const { return layer_; }
  // Re-sorts the sprite into the draw order: among equal layers, the sprite
  // that joined a layer last is drawn first, beneath the others.
  void SetLayer(int layer);

  // Marks the sprite; the next SweepDead frees it. A second Kill changes nothing.
  void Kill();
  bool Deaded() const { return dead_; }

  // Calls OnHit for every other sprite with hit testing on that touches this one.
  void CheckHits();
  // The same scan over only the sprites that are a T, in the same order: for
  // a sprite whose OnHit acts on nothing else. Hit tests have no side
  // effects, so the sprites passed over would have changed nothing.
  template <class T>
  void CheckHitsWith();

  virtual void MoveStep(int /*move_count*/) {}
  virtual void OnHit(Sprite& /*other*/, bool& /*done*/) {}
  // Whether this sprite accepts `other` as touching, once the rectangles overlap.
  virtual bool HitTest(Sprite& /*other*/) { return true; }
  virtual void Draw(Surface& /*surface*/, const Rect& /*clip*/) {}
  virtual Rect BoundsRect() const;

  // A weak reference that knows when its sprite has been freed.
  template <class T>
  friend class SpriteRef;

 protected:
  explicit Sprite(SpriteEngine& engine);

 private:
  friend class SpriteEngine;
  friend class ImageSprite;
  template <class List>
  void ScanHits(const List& others);

  SpriteEngine& engine_;
  ImageSprite* image_ = nullptr;  // this sprite as an image sprite, if it is one
  std::shared_ptr<Sprite*> anchor_;
  int layer_ = 0;
  uint64_t joined_ = 0;  // when the sprite last joined its layer
  bool dead_ = false;
  uint32_t place_ = 0;   // its place in creation order, as FindContacts last saw it
};

template <class T>
class SpriteRef {
 public:
  SpriteRef() = default;
  SpriteRef(T* sprite) : anchor_(sprite ? sprite->anchor_ : nullptr) {}  // NOLINT: implicit on purpose
  // The sprite, or nullptr once it has been freed (or when none was set).
  T* get() const { return anchor_ && *anchor_ ? static_cast<T*>(*anchor_) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Whether a sprite was ever set, freed or not.
  bool Assigned() const { return anchor_ != nullptr; }

 private:
  std::shared_ptr<Sprite*> anchor_;
};

// A sprite that draws a pattern of a picture and animates through its patterns.
class ImageSprite : public Sprite {
 public:
  explicit ImageSprite(SpriteEngine& engine) : Sprite(engine) { image_ = this; }

  const PictureItem* Frames() const { return frames_; }
  // Assigning a picture also takes its pattern size as the sprite's size.
  void SetFrames(const PictureItem* picture);

  int FrameCount = 0;
  bool FrameLoop = false;
  double FramePos = 0;
  double FrameRate = 0;
  bool PixelExact = false;

  // The pattern drawn: the whole part of FramePos.
  int Pattern() const;

  // Advances the animation by FrameRate * move_count.
  void MoveStep(int move_count) override;
  bool HitTest(Sprite& other) override;
  void Draw(Surface& surface, const Rect& clip) override;
  // Always the position and size; final, so that hit scans can take it
  // without a virtual call.
  Rect BoundsRect() const final { return Sprite::BoundsRect(); }

 private:
  const PictureItem* frames_ = nullptr;
};

// Covers the playfield with its picture, repeated from its position.
class BackgroundSprite : public Sprite {
 public:
  explicit BackgroundSprite(SpriteEngine& engine);

  void SetFrames(const PictureItem* picture);
  const PictureItem* Frames() const { return frames_; }
  // Sizes the tile map; every cell shows pattern 0.
  void SetTileMap(int width, int height);
  bool Tiled = false;

  Rect BoundsRect() const override;
  void Draw(Surface& surface, const Rect& clip) override;

 private:
  void UpdateSize();
  const PictureItem* frames_ = nullptr;
  int map_width_ = 0, map_height_ = 0;
};

// A sprite that a hit scan finds with its rectangle overlapping the scanner's.
struct Contact {
  Sprite* scanner;
  Sprite* other;
  bool touching;  // both hit tests accept: CheckHits would call OnHit for it
};

class SpriteEngine {
 public:
  SpriteEngine();
  ~SpriteEngine();
  SpriteEngine(const SpriteEngine&) = delete;
  SpriteEngine& operator=(const SpriteEngine&) = delete;

  template <class T, class... Args>
  T* Create(Args&&... args) {
    auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = sprite.get();
    Adopt(std::move(sprite));
    return raw;
  }

  // The rectangle drawn into and tested against: the back surface's.
  Rect Playfield() const { return playfield_; }
  void SetPlayfield(Rect r) { playfield_ = r; }

  // Calls every sprite's MoveStep in creation order, hidden and killed ones included.
  void MoveAll(int move_count);
  // Frees every killed sprite, the most recently killed first.
  void SweepDead();
  // Draws the shown sprites that overlap the playfield, by layer.
  void DrawAll(Surface& surface);

  // The hit scans of `scanners` (sprites of this engine), in that order, as
  // CheckHits would make them now, for a caller that acts on the hits
  // afterwards: for each scanner, every other sprite with hit testing on
  // whose rectangle overlaps its own, in creation order, and whether the two
  // touch. A scanner that is killed or has hit testing off finds nothing.
  // Only the hit tests run meanwhile, so each sprite's rectangle is looked at
  // once for all the scans, and each pair is tested once for both scanners.
  void FindContacts(std::span<Sprite* const> scanners, std::vector<Contact>& contacts);

  size_t Count() const { return sprites_.size(); }
  Sprite& At(size_t i) const { return *sprites_[i]; }

 private:
  friend class Sprite;
  friend class ImageSprite;

  // The sprites that are a given class, in creation order, kept up to date
  // from the first scan that asks for them on.
  struct Kind {
    std::type_index type;
    bool (*is)(const Sprite&);
    std::vector<Sprite*> members;
  };
  template <class T>
  const std::vector<Sprite*>& KindMembers();
  Kind& AddKind(std::type_index type, bool (*is)(const Sprite&));

  void Adopt(std::unique_ptr<Sprite> sprite);
  void Resort(Sprite* sprite);
  void MarkDead(Sprite* sprite);
  // Both sprites' hit tests, the scanner's first, as a scan makes them.
  bool Touching(Sprite& scanner, Sprite& other);

  std::vector<std::unique_ptr<Sprite>> sprites_;  // creation order
  std::vector<Sprite*> draw_order_;               // ascending layer, newest first within a layer
  std::vector<Sprite*> dead_;                     // in the order they were killed
  // FindContacts: the answers of pairs tested by one scanner, for the other.
  struct Answer {
    uint32_t from;
    bool touching;
  };
  std::vector<std::vector<Answer>> inboxes_;  // by place in creation order
  std::deque<Kind> kinds_;  // a scan may ask for a new kind while it walks another's members
  uint64_t joins_ = 0;
  Rect playfield_{0, 0, kPlayfieldWidth, kPlayfieldHeight};
};

template <class T>
const std::vector<Sprite*>& SpriteEngine::KindMembers() {
  for (Kind& kind : kinds_)
    if (kind.type == typeid(T)) return kind.members;
  return AddKind(typeid(T), [](const Sprite& s) { return dynamic_cast<const T*>(&s) != nullptr; })
      .members;
}

template <class T>
void Sprite::CheckHitsWith() {
  ScanHits(engine_.KindMembers<T>());
}

}  // namespace game

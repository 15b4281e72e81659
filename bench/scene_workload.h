// The engine scene: soldiers walking to and fro over the landscape with a
// shot marker on top, drawn and hit-tested every frame with the engine's own
// sprites, pictures and hit tests. Shared by the scene runner and its test.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture_list.h"
#include "platform/sprite.h"
#include "platform/surface.h"

namespace game::bench {

inline constexpr int kSceneWidth = 800, kSceneHeight = 600;
inline constexpr int kSceneMarkerX = 390, kSceneMarkerY = 290;
inline constexpr int kSceneStep = 5;  // pixels per frame
inline constexpr int kSceneRightEdge = 580;

// Where sprite i starts, and which way it walks first.
struct SceneStart {
  int x, y, direction;
};
inline SceneStart SceneStartOf(int i) {
  const uint32_t u = static_cast<uint32_t>(i);
  const uint32_t hx = u * 2654435761u, hy = u * 2246822519u;  // both wrap at 2^32
  return {static_cast<int>((hx >> 16) % 117) * kSceneStep, static_cast<int>((hy >> 16) % 500),
          i % 2 == 0 ? +1 : -1};
}

// One step of a walker's walk: 5 pixels, turning at 0 and at 580.
inline void SceneWalk(int& x, int& direction) {
  x += kSceneStep * direction;
  if (x <= 0) {
    x = 0;
    direction = +1;
  }
  if (x >= kSceneRightEdge) {
    x = kSceneRightEdge;
    direction = -1;
  }
}

struct SceneCounts {
  uint64_t rect_overlaps = 0;     // pairs whose rectangles overlap
  uint64_t pixel_collisions = 0;  // of those, pairs with an opaque pixel in common
};

class Scene {
 public:
  // `pictures` must hold "background1", "Menr" and "Shot1".
  Scene(const PictureList& pictures, int sprites) : surface_(kSceneWidth, kSceneHeight) {
    engine_.SetPlayfield(surface_.bounds());
    auto* background = engine_.Create<BackgroundSprite>();
    background->SetTileMap(1, 1);
    background->SetFrames(&pictures.FindPicture("background1"));
    background->SetLayer(-2);
    background->Tiled = true;

    // Within a layer the newest sprite is drawn first, beneath the others:
    // the marker comes first so that it lies on top, and sprite 0 last so
    // that it lies beneath sprite 1, and so on.
    auto* marker = engine_.Create<ImageSprite>();
    marker->SetFrames(&pictures.FindPicture("Shot1"));
    marker->PosX = kSceneMarkerX;
    marker->PosY = kSceneMarkerY;
    marker->PixelExact = true;

    const PictureItem& walk = pictures.FindPicture("Menr");
    walkers_.resize(sprites);
    for (int i = sprites - 1; i >= 0; --i) {
      walkers_[i] = engine_.Create<Walker>(i);
      walkers_[i]->SetFrames(&walk);
      walkers_[i]->PixelExact = true;
    }
    scanners_.assign(walkers_.begin(), walkers_.end());
    Reset();
  }

  // Every walker back to its start, and the counts to zero.
  void Reset() {
    for (Walker* w : walkers_) w->Restart();
    counts = {};
  }

  // Draws the frame, counts what each walker's hit scan finds and walks
  // them one step.
  void Frame() {
    surface_.Fill(0);
    engine_.DrawAll(surface_);
    engine_.FindContacts(scanners_, contacts_);
    counts.rect_overlaps += contacts_.size();
    for (const Contact& c : contacts_) counts.pixel_collisions += c.touching;
    engine_.MoveAll(50);  // each walker takes its own 5-pixel step
  }

  const Surface& Picture() const { return surface_; }
  SceneCounts counts;

 private:
  class Walker : public ImageSprite {
   public:
    Walker(SpriteEngine& engine, int index) : ImageSprite(engine), index_(index) {}

    void Restart() {
      const SceneStart start = SceneStartOf(index_);
      x_ = start.x;
      direction_ = start.direction;
      frame_ = 0;
      Place();
    }

    void MoveStep(int /*move_count*/) override {
      SceneWalk(x_, direction_);
      ++frame_;
      Place();
    }

   private:
    void Place() {
      PosX = x_;
      PosY = SceneStartOf(index_).y;
      FramePos = (index_ + frame_) % 4;
    }

    int index_;
    int x_ = 0, direction_ = 1, frame_ = 0;
  };

  SpriteEngine engine_;
  Surface surface_;
  std::vector<Walker*> walkers_;  // by index
  std::vector<Sprite*> scanners_;  // the walkers, by index
  std::vector<Contact> contacts_;
};

}  // namespace game::bench

#include "rules/walker.h"

#include <utility>

#include "rules/shot_marker.h"

namespace game {

template <int SlotIndex>
ImageSprite& Walker<SlotIndex>::Named() {
  ImageSprite* named = rules_.Slot(kSlot).SlotSprite.get();
  return named ? *named : *this;
}

template <int SlotIndex>
void Walker<SlotIndex>::MoveStep(int move_count) {
  ImageSprite::MoveStep(move_count);
  EnemySlot& slot = rules_.Slot(kSlot);
  if (slot.WalkFlag != 1) return;

  // The edge tests read the walker the slot names, from before this step's
  // movement; the direction they set is shared, so walkers turn together.
  ImageSprite& named = Named();
  const double x = named.PosX;
  int32_t& direction = rules_.state.WalkDirection;
  if (x <= kLeftEdge && !rules_.running_off) {
    PixelExact = true;
    direction = 0;
  }
  if (x >= kRightEdge && !rules_.running_off) {
    PixelExact = true;
    direction = 1;
  }

  const double step = move_count * kStepFactor;
  if (direction == 0) {
    PixelExact = true;
    named.SetFrames(&rules_.images.FindPicture("Menr"));
    PosX += step;
    FrameCount = Frames() ? rules_.images.PatternTotal(*Frames()) : 0;
    FrameLoop = true;
    FrameRate = kWalkFrameRate;
  } else if (direction == 1) {
    // Leftwards the animation is left as it is: a walker that never stepped
    // rightwards glides on its first pattern.
    PixelExact = true;
    named.SetFrames(&rules_.images.FindPicture("Menl"));
    PosX -= step;
  }
  // Only the shot marker's touch matters (OnHit ignores all else), so the
  // scan need not look at the other walkers.
  CheckHitsWith<TPoint1>();
}

template <int SlotIndex>
void Walker<SlotIndex>::OnHit(Sprite& other, bool& done) {
  auto* marker = dynamic_cast<TPoint1*>(&other);
  if (!marker) return;
  EnemySlot& slot = rules_.Slot(kSlot);
  const int32_t direction = rules_.state.WalkDirection;
  if (direction == 0) Named().SetFrames(&rules_.images.FindPicture("Mendead1"));
  if (direction == 1) Named().SetFrames(&rules_.images.FindPicture("Mendead2"));
  slot.WalkFlag = 0;
  // The death animation starts from the walk pattern showing and stops on its last.
  FrameCount = Frames() ? rules_.images.PatternTotal(*Frames()) : 0;
  FrameLoop = false;
  FrameRate = kDeathFrameRate;
  marker->template ArmDeathTimer<SlotIndex>();
  ++rules_.shot_hits;
  rules_.Emit({.kind = PlayEventKind::kHit, .slot = kSlot, .soldier = this});
  done = true;
}

template class Walker<0>;
template class Walker<1>;
template class Walker<2>;
template class Walker<3>;
template class Walker<4>;
template class Walker<5>;
template class Walker<6>;
template class Walker<7>;
template class Walker<8>;
template class Walker<9>;

namespace {

template <size_t... Slots>
ImageSprite* CreateForSlot(Rules& rules, int slot, std::index_sequence<Slots...>) {
  ImageSprite* created = nullptr;
  ((slot == static_cast<int>(Slots) ? (created = rules.engine.Create<Walker<Slots>>(rules)) : nullptr),
   ...);
  return created;
}

}  // namespace

ImageSprite* CreateWalker(Rules& rules, int slot) {
  return CreateForSlot(rules, slot, std::make_index_sequence<kSlotCount>{});
}

}  // namespace game

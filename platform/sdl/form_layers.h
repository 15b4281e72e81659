// The game's forms as layers of one picture, which shows the front visible
// one: the order they were raised in, and what each asks of the pointer.
// The desktop window and the page's canvas both keep their forms so.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace game {

// What every layer holds; a backend's own layer adds its pictures.
struct LayerBase {
  bool visible = false;
  CursorShape cursor = CursorShape::kArrow;
  std::optional<Rect> cross_area;  // where the cross-hair shows instead

  CursorShape CursorAt(int x, int y) const {
    return cross_area && cross_area->Contains(x, y) ? CursorShape::kCross : cursor;
  }
};

template <class Layer>
class FormLayers {
 public:
  // A new form, hidden.
  WindowId Add() {
    const WindowId id = next_id_++;
    layers_[id];
    return id;
  }
  void Remove(WindowId id) {
    layers_.erase(id);
    std::erase(stacking_, id);
  }
  void Clear() {
    layers_.clear();
    stacking_.clear();
  }
  bool Empty() const { return layers_.empty(); }
  Layer& At(WindowId id) { return layers_.at(id); }
  const Layer& At(WindowId id) const { return layers_.at(id); }

  // Shows or hides a form; one that is shown comes up in front of the
  // others. False when it already was so.
  bool SetVisible(WindowId id, bool visible) {
    Layer& l = layers_.at(id);
    if (l.visible == visible) return false;
    l.visible = visible;
    if (visible) Raise(id);
    return true;
  }
  void Raise(WindowId id) {
    std::erase(stacking_, id);
    stacking_.push_back(id);
  }

  // The front visible form; 0 when none is visible.
  WindowId Front() const {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
      if (layers_.at(*it).visible) return *it;
    return 0;
  }
  // The form made first, which lies at the bottom; 0 when there is none.
  WindowId Bottom() const { return layers_.empty() ? 0 : layers_.begin()->first; }

 private:
  std::map<WindowId, Layer> layers_;
  std::vector<WindowId> stacking_;  // as raised by the game, the front one last
  WindowId next_id_ = 1;
};

}  // namespace game

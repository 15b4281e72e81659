/*
 * Plays list sounds through the audio device, keeping a pool of buffers for each sound: PlayWave
 * reuses an idle copy, adds a new one while under the limit, or else restarts the copy started
 * longest ago.
 */
#include "platform/sound_list.h"

#include "platform/error.h"

namespace game {

void TDXWaveList::Add(std::string name, Wave sound) {
  WaveItem& item = items_.emplace_back();
  item.Name = std::move(name);
  item.Sound = std::move(sound);
}

void TDXWaveList::PlayWave(int index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw Error("List index out of bounds (" + std::to_string(index) + ")");
  WaveItem& item = items_[index];
  // Muted, no device and empty sounds return quietly, but only after the index check, so a bad
  // index throws even while muted.
  if (Muted || !device_.Initialized() || item.Sound.data.empty()) return;

  SoundBuffer* chosen = nullptr;
  for (auto& copy : item.copies)
    if (!copy->Playing()) {
      chosen = copy.get();
      break;
    }
  if (!chosen) {
    if (item.MaxPlayingCount <= 0 || static_cast<int>(item.copies.size()) < item.MaxPlayingCount) {
      item.copies.push_back(device_.CreateBuffer(item.Sound, index));
    } else {
      // Cut off the oldest copy and move it to the end.
      auto oldest = std::move(item.copies.front());
      item.copies.erase(item.copies.begin());
      item.copies.push_back(std::move(oldest));
    }
    chosen = item.copies.back().get();
  }
  chosen->Play();
}

}  // namespace game

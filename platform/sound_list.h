// The sound list: sounds started by their position in the list. Every start
// plays its sound from the beginning, once; starts of one sound overlap on
// further copies, and finished copies are reused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/wav.h"

namespace game {

struct WaveItem {
  std::string Name;
  Wave Sound;                // no data: starting it does nothing
  int MaxPlayingCount = 0;   // 0: no limit
  std::vector<std::unique_ptr<SoundBuffer>> copies;
};

class TDXWaveList {
 public:
  explicit TDXWaveList(AudioDevice& device) : device_(device) {}

  void Add(std::string name, Wave sound);
  // Starts the sound at `index`, without waiting for it to end. An index
  // outside the list raises a list index error.
  void PlayWave(int index);

  // While muted, starting a sound does nothing.
  bool Muted = false;

  size_t Count() const { return items_.size(); }
  const WaveItem& Item(int index) const { return items_.at(index); }

 private:
  AudioDevice& device_;
  std::vector<WaveItem> items_;
};

}  // namespace game

/*
 * Plays the game's sounds through SDL_mixer. Opening the device happens once in SdlAudio's
 * constructor, falling back to SDL's dummy driver so later calls work unchanged. CreateBuffer
 * encodes each Wave to WAV bytes and keeps the decoded chunk per item index. It returns an
 * SdlSound that only points at that chunk, so the chunk lives until SdlAudio is destroyed.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/wav.h"

namespace game {
namespace {

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const {
    if (chunk) Mix_FreeChunk(chunk);
  }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class SdlSound : public SoundBuffer {
 public:
  explicit SdlSound(Mix_Chunk* chunk) : chunk_(chunk) {}
  void Play() override {
    // A buffer never overlaps itself: playing it again restarts it.
    if (Playing()) Mix_HaltChannel(channel_);
    channel_ = Mix_PlayChannel(-1, chunk_, 0);
    if (channel_ < 0) {
      // Every channel is busy: make room, overlapping without limit.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
      channel_ = Mix_PlayChannel(-1, chunk_, 0);
    }
  }
  bool Playing() const override {
    // The channel may since have been given to another chunk, so the chunk is compared too.
    return channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
  }

 private:
  Mix_Chunk* chunk_;
  int channel_ = -1;
};

class SdlAudio : public AudioDevice {
 public:
  SdlAudio() {
    open_ = Open();
    if (!open_) {
      // No usable device: run on the dummy driver, silent, so nothing else changes.
      std::fprintf(stderr, "Game: no sound device (%s); the game runs silent\n", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      open_ = Open();
    }
  }
  ~SdlAudio() override {
    if (!open_) return;
    // Halting first keeps any channel from playing a chunk freed by the clear below.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
  }
  bool Initialized() const override { return open_; }
  std::unique_ptr<SoundBuffer> CreateBuffer(const Wave& wave, int item_index) override {
    // Cached by index: a later Wave with the same index is ignored, and its buffers share one
    // chunk.
    ChunkPtr& chunk = chunks_[item_index];
    if (!chunk) {
      std::vector<uint8_t> bytes = EncodeWav(wave);
      chunk.reset(
          Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
      if (!chunk) throw std::runtime_error(std::string("Cannot make a sound: ") + SDL_GetError());
    }
    return std::make_unique<SdlSound>(chunk.get());
  }

 private:
  static bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // A small buffer, so a shot sounds with the click.
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) return false;
    Mix_AllocateChannels(16);
    return true;
  }
  bool open_ = false;
  std::map<int, ChunkPtr> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudio() {
  return std::make_unique<SdlAudio>();
}

}  // namespace game

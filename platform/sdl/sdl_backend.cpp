#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "platform/os/file_dialog.h"
#include "platform/sdl/native_window.h"
#include "platform/wav.h"

namespace game {
namespace {

std::string& WindowIconFile() {
  static std::string path;
  return path;
}

template <class T, void (*Free)(T*)>
struct SdlDeleter {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlDeleter<SDL_Cursor, SDL_FreeCursor>>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter<Mix_Chunk, Mix_FreeChunk>>;

// Copies a surface into a streaming texture of the same size.
void Upload(SDL_Texture* texture, const Surface& s) {
  SDL_UpdateTexture(texture, nullptr, s.data(), s.width() * static_cast<int>(sizeof(Pixel)));
}

class SdlSound : public SoundBuffer {
 public:
  explicit SdlSound(Mix_Chunk* chunk) : chunk_(chunk) {}
  void Play() override {
    if (Playing()) Mix_HaltChannel(channel_);
    channel_ = Mix_PlayChannel(-1, chunk_, 0);
    if (channel_ < 0) {
      // Every channel is busy: make room, overlapping without limit.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
      channel_ = Mix_PlayChannel(-1, chunk_, 0);
    }
  }
  bool Playing() const override {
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
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
  }
  bool Initialized() const override { return open_; }
  std::unique_ptr<SoundBuffer> CreateBuffer(const Wave& wave, int item_index) override {
    ChunkPtr& chunk = chunks_[item_index];
    if (!chunk) {
      std::vector<uint8_t> bytes = EncodeWav(wave);
      chunk.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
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

class SdlBackend : public Backend {
 public:
  SdlBackend() {
    frequency_ = SDL_GetPerformanceFrequency();
    start_ = SDL_GetPerformanceCounter();
    cursors_[0].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    cursors_[1].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    cursors_[2].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR));
    audio_ = std::make_unique<SdlAudio>();
  }
  ~SdlBackend() override {
    audio_.reset();
    windows_.clear();
  }

  int64_t Now() override {
    const uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    return static_cast<int64_t>(ticks / frequency_ * 1'000'000 + ticks % frequency_ * 1'000'000 / frequency_);
  }

  bool PollEvent(Event& event) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) return true;
    }
    return false;
  }

  void WaitUntil(int64_t until) override {
    const int64_t now = Now();
    if (until <= now) return;
    const int64_t ms = std::min<int64_t>((until - now + 999) / 1000, 100);
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 0) return;
  }

  WindowId CreateWindow(const std::string& title) override {
    SDL_DisplayMode mode;
    int w = 1024, h = 768;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      w = mode.w;
      h = mode.h;
    }
    // Made for OpenGL from the start, so that making its renderer does not
    // make the window anew.
    constexpr Uint32 kFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* raw = SDL_CreateWindow(title.c_str(), 0, 0, w, h, kFlags | SDL_WINDOW_OPENGL);
    if (!raw) raw = SDL_CreateWindow(title.c_str(), 0, 0, w, h, kFlags);
    if (!raw) throw std::runtime_error(std::string("Cannot make a window: ") + SDL_GetError());
    const std::string& icon_file = WindowIconFile();
    if (SDL_Surface* icon = icon_file.empty() ? nullptr : SDL_LoadBMP(icon_file.c_str())) {
      SDL_SetWindowIcon(raw, icon);
      SDL_FreeSurface(icon);
    }
    const WindowId id = next_id_++;
    Win& win = windows_[id];
    win.window.reset(raw);
    ids_[SDL_GetWindowID(raw)] = id;
    win.renderer.reset(SDL_CreateRenderer(raw, -1, SDL_RENDERER_ACCELERATED));
    if (!win.renderer) win.renderer.reset(SDL_CreateRenderer(raw, -1, SDL_RENDERER_SOFTWARE));
    return id;
  }

  void DestroyWindow(WindowId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    ids_.erase(SDL_GetWindowID(it->second.window.get()));
    std::erase(stacking_, id);
    windows_.erase(it);
  }

  void ShowWindow(WindowId id, bool visible) override {
    Win& w = windows_.at(id);
    // SDL keeps one full-screen window per display: showing one minimises
    // the others (where a window manager, or Windows, carries that out), so
    // the playfield goes down as the start screen comes up. Hiding the
    // window again brings back those it sent down.
    if (visible) {
      std::vector<WindowId> up;
      for (auto& [other, o] : windows_)
        if (other != id && !(SDL_GetWindowFlags(o.window.get()) & SDL_WINDOW_MINIMIZED)) up.push_back(other);
      SDL_ShowWindow(w.window.get());
      w.sent_down.clear();
      for (WindowId other : up)
        if (SDL_GetWindowFlags(windows_.at(other).window.get()) & SDL_WINDOW_MINIMIZED) w.sent_down.push_back(other);
      Present(w);
    } else {
      SDL_HideWindow(w.window.get());
      for (WindowId other : std::exchange(w.sent_down, {})) {
        auto it = windows_.find(other);
        if (it == windows_.end()) continue;
        SDL_Window* window = it->second.window.get();
        if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) ==
            (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED))
          SDL_RestoreWindow(window);
      }
    }
  }
  void RaiseWindow(WindowId id) override {
    SDL_Window* window = windows_.at(id).window.get();
    SDL_RaiseWindow(window);
    // Without a window manager nothing else gives the front window the keyboard.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(window);
    std::erase(stacking_, id);
    stacking_.push_back(id);
  }
  void RestoreWindow(WindowId id) override { SDL_RestoreWindow(windows_.at(id).window.get()); }
  void MinimizeWindow(WindowId id) override { SDL_MinimizeWindow(windows_.at(id).window.get()); }
  bool IsMinimized(WindowId id) override {
    return SDL_GetWindowFlags(windows_.at(id).window.get()) & SDL_WINDOW_MINIMIZED;
  }
  void WindowSize(WindowId id, int& width, int& height) override {
    SDL_GetWindowSize(windows_.at(id).window.get(), &width, &height);
  }

  void SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) override {
    Win& w = windows_.at(id);
    w.cursor = outside;
    w.cross_area = cross_area;
    UpdateCursor();
  }

  void SetWindowContent(WindowId id, const Surface& content) override {
    Win& w = windows_.at(id);
    if (!w.renderer) return;
    if (!w.content || w.content_w != content.width() || w.content_h != content.height()) {
      w.content.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, content.width(), content.height()));
      w.content_w = content.width();
      w.content_h = content.height();
    }
    if (w.content) Upload(w.content.get(), content);
    Present(w);
  }

  bool InitDisplay(WindowId id, std::string* error) override {
    Win& w = windows_.at(id);
    if (!w.renderer) {
      *error = std::string("Cannot initialise the display: ") + SDL_GetError();
      return false;
    }
    // Presenting the playfield waits for the vertical blank.
    SDL_RenderSetVSync(w.renderer.get(), 1);
    return true;
  }

  void PresentFrame(WindowId id, const Surface& frame, Rect dest) override {
    Win& w = windows_.at(id);
    if (!w.renderer) return;
    // A hidden or minimised window shows nothing; presenting it could wait for
    // a vertical blank that never comes. The frame timer keeps the pace.
    if (SDL_GetWindowFlags(w.window.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
    if (!w.frame || w.frame_w != frame.width() || w.frame_h != frame.height()) {
      w.frame.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height()));
      w.frame_w = frame.width();
      w.frame_h = frame.height();
    }
    if (!w.frame) return;
    Upload(w.frame.get(), frame);
    w.frame_dest = dest;
    Present(w);
  }

  AudioDevice& Audio() override { return *audio_; }

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    SDL_Window* parent = nullptr;
    for (auto& [id, w] : windows_)
      if (SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_SHOWN) parent = w.window.get();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
  }

  bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) override {
    OpenDialogRequest owned = request;
    // The dialog belongs to the game's front window.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
      auto w = windows_.find(*it);
      if (w != windows_.end() && (SDL_GetWindowFlags(w->second.window.get()) & SDL_WINDOW_SHOWN)) {
        owned.owner_window = NativeHandle(w->second.window.get());
        break;
      }
    }
    return dialog_->Start(owned, error);
  }
  std::optional<std::string> PollOpenDialog() override { return dialog_->Poll(); }

 private:
  struct Win {
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr content, frame;
    int content_w = 0, content_h = 0, frame_w = 0, frame_h = 0;
    Rect frame_dest;
    CursorShape cursor = CursorShape::kArrow;
    std::optional<Rect> cross_area;
    std::vector<WindowId> sent_down;  // minimised by SDL when this one was shown
  };

  void Present(Win& w) {
    if (!w.renderer) return;
    SDL_Renderer* r = w.renderer.get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (w.content) SDL_RenderCopy(r, w.content.get(), nullptr, nullptr);
    if (w.frame) {
      const SDL_Rect dst{w.frame_dest.left, w.frame_dest.top, w.frame_dest.Width(), w.frame_dest.Height()};
      SDL_RenderCopy(r, w.frame.get(), nullptr, &dst);
    }
    SDL_RenderPresent(r);
  }

  void UpdateCursor() {
    SDL_Window* focus = SDL_GetMouseFocus();
    if (!focus) return;
    auto id = ids_.find(SDL_GetWindowID(focus));
    if (id == ids_.end()) return;
    const Win& w = windows_.at(id->second);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    CursorShape shape = w.cursor;
    if (w.cross_area && w.cross_area->Contains(x, y)) shape = CursorShape::kCross;
    SDL_SetCursor(cursors_[static_cast<int>(shape)].get());
  }

  static int KeyOf(SDL_Keycode sym) {
    if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
    if (sym == SDLK_F4) return 0x73;
    return 0;
  }

  static uint32_t ShiftOf(Uint16 mod) {
    uint32_t shift = 0;
    if (mod & KMOD_SHIFT) shift |= kShift;
    if (mod & KMOD_CTRL) shift |= kCtrl;
    if (mod & KMOD_ALT) shift |= kAlt;
    return shift;
  }

  // The window a mouse event belongs to. SDL names the window it last saw the
  // pointer enter; when that window has been hidden since, the click lands on
  // the front window that took its place.
  WindowId MouseWindow(Uint32 sdl_id) const {
    const WindowId id = IdOf(sdl_id);
    auto visible = [this](WindowId w) {
      auto it = windows_.find(w);
      return it != windows_.end() && (SDL_GetWindowFlags(it->second.window.get()) & SDL_WINDOW_SHOWN);
    };
    if (visible(id)) return id;
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
      if (visible(*it)) return *it;
    return id;
  }

  WindowId IdOf(Uint32 sdl_id) const {
    auto it = ids_.find(sdl_id);
    return it == ids_.end() ? 0 : it->second;
  }

  bool Translate(const SDL_Event& e, Event& out) {
    out = Event{};
    switch (e.type) {
      case SDL_QUIT:
        out.type = EventType::kQuit;
        return true;
      case SDL_WINDOWEVENT:
        out.window = IdOf(e.window.windowID);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          out.type = EventType::kWindowClose;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          if (auto it = windows_.find(out.window); it != windows_.end()) Present(it->second);
          out.type = EventType::kWindowExpose;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_ENTER) UpdateCursor();
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::kMouseDown : EventType::kMouseUp;
        out.window = MouseWindow(e.button.windowID);
        out.x = e.button.x;
        out.y = e.button.y;
        out.shift = ShiftOf(SDL_GetModState());
        if (e.button.button == SDL_BUTTON_LEFT) out.button = MouseButton::kLeft;
        else if (e.button.button == SDL_BUTTON_RIGHT) out.button = MouseButton::kRight;
        else if (e.button.button == SDL_BUTTON_MIDDLE) out.button = MouseButton::kMiddle;
        else return false;
        return true;
      case SDL_MOUSEMOTION:
        UpdateCursor();
        out.type = EventType::kMouseMove;
        out.window = MouseWindow(e.motion.windowID);
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
      case SDL_KEYDOWN: {
        const int key = KeyOf(e.key.keysym.sym);
        if (key == 0) return false;
        out.type = EventType::kKeyDown;
        out.window = IdOf(e.key.windowID);
        out.key = key;
        out.shift = ShiftOf(e.key.keysym.mod);
        return true;
      }
      default:
        return false;
    }
  }

  uint64_t frequency_ = 1, start_ = 0;
  std::map<WindowId, Win> windows_;
  std::map<Uint32, WindowId> ids_;
  std::vector<WindowId> stacking_;  // as raised by the game, the front one last
  WindowId next_id_ = 1;
  CursorPtr cursors_[3];
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<FileDialog> dialog_ = CreateFileDialog();
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  // Switching between the game's two full-screen windows must not minimise either.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    *error = std::string("Cannot start the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlBackend>();
}

void SetWindowIconFile(const std::string& path) { WindowIconFile() = path; }

}  // namespace game

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/file_dialog.h"
#include "platform/playfield_fit.h"
#include "platform/os/report_box.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sharp_scale.h"

namespace game {
namespace {

std::string& WindowIconFile() {
  static std::string path;
  return path;
}

// Copies a surface into a streaming texture of the same size.
void Upload(SDL_Texture* texture, const Surface& s) {
  SDL_UpdateTexture(texture, nullptr, s.data(), s.width() * static_cast<int>(sizeof(Pixel)));
}

// Whether the renderer draws with the processor: SDL's own software
// renderer, or OpenGL done in software (Mesa's llvmpipe and softpipe, as
// under a virtual X server). Asked right after the renderer is made, while
// its context is current.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (!(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string renderer_name(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software", "SWR"})
    if (renderer_name.find(soft) != std::string::npos) return true;
  return false;
}

// The one colour a surface is filled with, if it is one colour throughout.
std::optional<Pixel> OneColour(const Surface& s) {
  if (s.width() == 0 || s.height() == 0) return std::nullopt;
  const Pixel first = s.At(0, 0);
  const Pixel* p = s.data();
  for (size_t i = 0, n = size_t(s.width()) * size_t(s.height()); i < n; ++i)
    if (p[i] != first) return std::nullopt;
  return first;
}

class SdlBackend : public Backend {
 public:
  SdlBackend() {
    frequency_ = SDL_GetPerformanceFrequency();
    start_ = SDL_GetPerformanceCounter();
    cursors_[0].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    cursors_[1].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    cursors_[2].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR));
    audio_ = CreateSdlAudio();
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
    SDL_RendererInfo info;
    win.targets = win.renderer && SDL_GetRendererInfo(win.renderer.get(), &info) == 0 &&
                  (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // Where every pixel is drawn by the processor anyway (OpenGL in
    // software, as on a machine without a GPU or under a virtual X server),
    // the window's own pixels are written directly instead: the margin once,
    // then only the playfield, stretched here, and only its rectangle is sent
    // to the screen. A renderer without texture targets stretches here too.
    win.direct = win.renderer && DrawsInSoftware(win.renderer.get());
    if (win.direct) {
      win.renderer.reset();
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the system's own framebuffer
    }
    win.stretch_here = !win.targets;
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
    if (w.direct) {
      w.content_colour = OneColour(content);
      if (w.content_colour) w.content_pixels = Surface();
      else w.content_pixels = content;
      w.content_drawn = false;
      PresentDirect(w, nullptr);
      return;
    }
    if (!w.renderer) return;
    // A plain margin is the colour the window is cleared with before each
    // frame: nothing to upload, nothing more to draw.
    w.content_colour = OneColour(content);
    if (w.content_colour) {
      w.content.reset();
      w.content_w = w.content_h = 0;
      Present(w);
      return;
    }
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
    if (w.direct) return true;  // paced by the frame timer alone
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
    if (!w.renderer && !w.direct) return;
    // A hidden or minimised window shows nothing; presenting it could wait for
    // a vertical blank that never comes. The frame timer keeps the pace.
    if (SDL_GetWindowFlags(w.window.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
    if (w.direct) {
      if (dest.left != w.frame_dest.left || dest.top != w.frame_dest.top ||
          dest.right != w.frame_dest.right || dest.bottom != w.frame_dest.bottom)
        w.content_drawn = false;  // the margin moves with the playfield
      w.frame_dest = dest;
      w.framed = true;
      PresentDirect(w, &frame);
      return;
    }
    if (!w.frame || w.frame_w != frame.width() || w.frame_h != frame.height()) {
      w.frame.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height()));
      if (w.frame) SDL_SetTextureScaleMode(w.frame.get(), SDL_ScaleModeNearest);
      w.frame_w = frame.width();
      w.frame_h = frame.height();
      w.enlarged.reset();
    }
    if (!w.frame) return;
    w.frame_dest = dest;
    if (w.stretch_here && !WholeMultiple(dest, frame.width(), frame.height())) {
      StretchHere(w, frame);
    } else {
      w.stretched.reset();
      Upload(w.frame.get(), frame);
    }
    Present(w);
  }

  AudioDevice& Audio() override { return *audio_; }

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    SDL_Window* parent = nullptr;
    for (auto& [id, w] : windows_)
      if (SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_SHOWN) parent = w.window.get();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
  }

  bool StartErrorBox(const std::string& title, const std::string& text) override {
    std::unique_ptr<ReportBox> box = CreateReportBox();
    SDL_Window* owner = FrontWindow();
    if (!box || !box->Start(title, text, owner ? NativeHandle(owner) : 0)) return false;
    reports_.push_back({std::move(box), Owner{owner}});
    return true;
  }
  bool PollErrorBox() override {
    // A report raised while another is open closes first, as nested boxes do.
    if (reports_.empty()) return true;
    OpenReport& report = reports_.back();
    report.owner.Attach(report.box->ProcessId());
    if (!report.box->Poll()) return false;
    reports_.pop_back();
    return true;
  }

  bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) override {
    OpenDialogRequest owned = request;
    dialog_owner_ = {FrontWindow()};
    owned.owner_window = dialog_owner_.window ? NativeHandle(dialog_owner_.window) : 0;
    return dialog_->Start(owned, error);
  }
  std::optional<std::string> PollOpenDialog() override {
    dialog_owner_.Attach(dialog_->ProcessId());
    return dialog_->Poll();
  }

 private:
  struct Win {
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr content, frame;
    int content_w = 0, content_h = 0, frame_w = 0, frame_h = 0;
    std::optional<Pixel> content_colour = Pixel{0};  // when the content is one colour
    Rect frame_dest;
    // The frame enlarged pixel for pixel by a whole factor, for a smooth
    // stretch by the remaining fraction.
    TexturePtr enlarged;
    int enlarged_factor = 0;
    bool targets = false;  // the renderer can draw into a texture
    // Drawn directly into the window's own pixels, without a renderer.
    bool direct = false;
    SDL_Surface* surface = nullptr;  // as last seen, to notice a new one
    int surface_w = 0, surface_h = 0;
    Surface content_pixels;     // the content, when it is not one colour
    bool content_drawn = false;  // the window's pixels hold the content
    bool framed = false;         // a frame has been shown at frame_dest
    bool direct_failed = false;  // said once on stderr
    // Fitted frames are stretched on the processor into `stretched`.
    bool stretch_here = false;
    TexturePtr stretched;
    int stretched_w = 0, stretched_h = 0;
    CursorShape cursor = CursorShape::kArrow;
    std::optional<Rect> cross_area;
    std::vector<WindowId> sent_down;  // minimised by SDL when this one was shown
  };

  void Present(Win& w) {
    if (w.direct) {
      // The window's pixels hold the last picture: send them again.
      PresentDirect(w, nullptr);
      return;
    }
    if (!w.renderer) return;
    SDL_Renderer* r = w.renderer.get();
    const Pixel clear = w.content_colour.value_or(0);
    SDL_SetRenderDrawColor(r, (clear >> 16) & 255, (clear >> 8) & 255, clear & 255, 255);
    SDL_RenderClear(r);
    if (w.content && !w.content_colour) SDL_RenderCopy(r, w.content.get(), nullptr, nullptr);
    if (w.frame) DrawFrame(w);
    SDL_RenderPresent(r);
  }

  // Writes into the window's own pixels: the content when it changed (around
  // the playfield once a frame has been shown), then `frame` if given, and
  // sends the screen what changed.
  void PresentDirect(Win& w, const Surface* frame) {
    if (!(SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_SHOWN)) return;
    SDL_Surface* s = SDL_GetWindowSurface(w.window.get());
    // The window's pixels are written as the game's own: 32 bits, red high.
    if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 ||
        s->format->Gmask != 0x00FF00 || s->format->Bmask != 0x0000FF) {
      if (!w.direct_failed) std::fprintf(stderr, "Game: cannot draw into the window (%s)\n", SDL_GetError());
      w.direct_failed = true;
      return;
    }
    if (s != w.surface || s->w != w.surface_w || s->h != w.surface_h) {
      // A new or resized surface holds nothing yet.
      w.surface = s;
      w.surface_w = s->w;
      w.surface_h = s->h;
      w.content_drawn = false;
    }
    const Rect screen{0, 0, s->w, s->h};
    const Rect& d = w.frame_dest;
    const bool whole_screen = !w.content_drawn;
    if (!w.content_drawn) {
      DrawContentDirect(w, s);
      w.content_drawn = true;
    }
    if (frame) DrawFrameDirect(w, s, *frame);
    if (whole_screen || !frame) {
      SDL_UpdateWindowSurface(w.window.get());
      return;
    }
    const Rect shown = Intersect(d, screen);
    if (shown.Empty()) return;
    const SDL_Rect r{shown.left, shown.top, shown.Width(), shown.Height()};
    SDL_UpdateWindowSurfaceRects(w.window.get(), &r, 1);
  }

  void DrawContentDirect(Win& w, SDL_Surface* s) {
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    if (!w.content_colour) {
      const Surface& c = w.content_pixels;
      const int rows = std::min(c.height(), s->h), columns = std::min(c.width(), s->w);
      for (int y = 0; y < rows; ++y)
        std::memcpy(pixels + size_t(y) * size_t(s->pitch), c.row(y), size_t(columns) * sizeof(Pixel));
      return;
    }
    const Uint32 colour = SDL_MapRGB(s->format, (*w.content_colour >> 16) & 255,
                                     (*w.content_colour >> 8) & 255, *w.content_colour & 255);
    if (!w.framed) {
      SDL_FillRect(s, nullptr, colour);
      return;
    }
    // Around the playfield: above, below, left and right of it.
    const Rect& d = w.frame_dest;
    const SDL_Rect around[] = {{0, 0, s->w, std::max(0, d.top)},
                               {0, d.bottom, s->w, std::max(0, s->h - d.bottom)},
                               {0, d.top, std::max(0, d.left), d.Height()},
                               {d.right, d.top, std::max(0, s->w - d.right), d.Height()}};
    for (const SDL_Rect& r : around)
      if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, colour);
  }

  void DrawFrameDirect(Win& w, SDL_Surface* s, const Surface& frame) {
    const Rect& d = w.frame_dest;
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    const bool inside = d.left >= 0 && d.top >= 0 && d.right <= s->w && d.bottom <= s->h;
    if (inside && (d.Width() != frame.width() || d.Height() != frame.height())) {
      auto* at = reinterpret_cast<Pixel*>(pixels + size_t(d.top) * size_t(s->pitch)) + d.left;
      scaler_.Scale(frame, d.Width(), d.Height(), at, s->pitch / static_cast<int>(sizeof(Pixel)));
      return;
    }
    // Pixel for pixel, cut to the window.
    const Rect shown = Intersect({d.left, d.top, d.left + frame.width(), d.top + frame.height()},
                                 {0, 0, s->w, s->h});
    for (int y = shown.top; y < shown.bottom; ++y)
      std::memcpy(pixels + size_t(y) * size_t(s->pitch) + size_t(shown.left) * sizeof(Pixel),
                  frame.row(y - d.top) + (shown.left - d.left), size_t(shown.Width()) * sizeof(Pixel));
  }

  static bool WholeMultiple(const Rect& d, int w, int h) {
    return d.Width() % w == 0 && d.Height() % h == 0 && d.Width() / w == d.Height() / h;
  }

  // Stretches the frame to its rectangle on the processor, into a texture of
  // the rectangle's size that is then drawn pixel for pixel.
  void StretchHere(Win& w, const Surface& frame) {
    const Rect& d = w.frame_dest;
    if (!w.stretched || w.stretched_w != d.Width() || w.stretched_h != d.Height()) {
      w.stretched.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, d.Width(), d.Height()));
      if (w.stretched) SDL_SetTextureScaleMode(w.stretched.get(), SDL_ScaleModeNearest);
      w.stretched_w = d.Width();
      w.stretched_h = d.Height();
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!w.stretched || SDL_LockTexture(w.stretched.get(), nullptr, &pixels, &pitch) != 0) {
      w.stretched.reset();
      Upload(w.frame.get(), frame);
      return;
    }
    scaler_.Scale(frame, d.Width(), d.Height(), static_cast<Pixel*>(pixels),
                  pitch / static_cast<int>(sizeof(Pixel)));
    SDL_UnlockTexture(w.stretched.get());
  }

  // Draws the frame into its rectangle: pixel for pixel when the rectangle is
  // a whole multiple of it; otherwise enlarged pixel for pixel by a whole
  // factor and then smoothly to the rectangle, so every playfield pixel keeps
  // its share of the screen and only its edges are blended (or as stretched
  // on the processor, to the same effect).
  void DrawFrame(Win& w) {
    SDL_Renderer* r = w.renderer.get();
    const Rect& d = w.frame_dest;
    const SDL_Rect dst{d.left, d.top, d.Width(), d.Height()};
    if (w.stretched && w.stretched_w == d.Width() && w.stretched_h == d.Height()) {
      SDL_RenderCopy(r, w.stretched.get(), nullptr, &dst);
      return;
    }
    const bool whole = WholeMultiple(d, w.frame_w, w.frame_h);
    const int factor = PixelFactor(d, w.frame_w, w.frame_h);
    if (whole || !w.targets) {
      SDL_RenderCopy(r, w.frame.get(), nullptr, &dst);
      return;
    }
    if (!w.enlarged || w.enlarged_factor != factor) {
      w.enlarged.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         w.frame_w * factor, w.frame_h * factor));
      if (w.enlarged) SDL_SetTextureScaleMode(w.enlarged.get(), SDL_ScaleModeLinear);
      w.enlarged_factor = factor;
    }
    if (!w.enlarged || SDL_SetRenderTarget(r, w.enlarged.get()) != 0) {
      SDL_RenderCopy(r, w.frame.get(), nullptr, &dst);
      return;
    }
    SDL_RenderCopy(r, w.frame.get(), nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, w.enlarged.get(), nullptr, &dst);
  }
  // The game's front window, which dialogs and reports belong to: the one
  // last raised that the game shows, minimised or not (a window manager may
  // have minimised it); null when there is none.
  SDL_Window* FrontWindow() const {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
      auto w = windows_.find(*it);
      if (w == windows_.end()) continue;
      if (SDL_GetWindowFlags(w->second.window.get()) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED))
        return w->second.window.get();
    }
    return nullptr;
  }

  // The window of a dialog or report program belongs to the game's window
  // it was opened over. The program's own option for that (zenity --attach)
  // does not hold for every dialog, and its window comes some time after it
  // starts, so each poll tries until it is done.
  struct Owner {
    SDL_Window* window = nullptr;
    bool attached = false;
    void Attach(int64_t pid) {
      if (window && !attached && pid > 0) attached = AttachWindowOfProcess(window, pid);
    }
  };
  struct OpenReport {
    std::unique_ptr<ReportBox> box;
    Owner owner;
  };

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
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<int>('1' + (sym - SDLK_KP_1));
    switch (sym) {
      case SDLK_KP_0:
        return '0';
      case SDLK_F4:
        return kKeyF4;
      case SDLK_ESCAPE:
        return kKeyEscape;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return kKeyReturn;
      case SDLK_BACKSPACE:
        return kKeyBack;
      case SDLK_SPACE:
        return kKeySpace;
      case SDLK_DELETE:
        return kKeyDelete;
      default:
        return 0;
    }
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
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
        out.type = EventType::kMouseWheel;
        out.window = MouseWindow(e.wheel.windowID);
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        SDL_GetMouseState(&out.x, &out.y);
        out.shift = ShiftOf(SDL_GetModState());
        return true;
      }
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

  SharpScaler scaler_;
  uint64_t frequency_ = 1, start_ = 0;
  std::map<WindowId, Win> windows_;
  std::map<Uint32, WindowId> ids_;
  std::vector<WindowId> stacking_;  // as raised by the game, the front one last
  WindowId next_id_ = 1;
  CursorPtr cursors_[3];
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<FileDialog> dialog_ = CreateFileDialog();
  Owner dialog_owner_;
  std::vector<OpenReport> reports_;  // open, the latest last
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  // Switching between the game's two full-screen windows must not minimise either.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  IgnoreMessagesToClosedWindows();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    *error = std::string("Cannot start the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlBackend>();
}

void SetWindowIconFile(const std::string& path) { WindowIconFile() = path; }

}  // namespace game

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/file_dialog.h"
#include "platform/os/report_box.h"
#include "platform/playfield_fit.h"
#include "platform/sdl/form_layers.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/streaming_texture.h"
#include "platform/sharp_scale.h"

namespace game {
namespace {

std::string& WindowIconFile() {
  static std::string path;
  return path;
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

// Whether the window's own pixels are laid out as the game's: 32 bits, red
// high (a 16-bit screen's are not).
bool PixelsAsOurs(Uint32 format) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  return SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) && bpp == 32 && r == 0xFF0000 &&
         g == 0x00FF00 && b == 0x0000FF;
}

// The presentation path the player or a test asks for with GAME_PRESENT.
enum class PresentChoice { kAuto, kDirect, kRenderer };

PresentChoice PresentFromEnvironment() {
  const char* value = SDL_getenv("GAME_PRESENT");
  if (!value || !*value) return PresentChoice::kAuto;
  if (std::strcmp(value, "direct") == 0) return PresentChoice::kDirect;
  if (std::strcmp(value, "renderer") == 0) return PresentChoice::kRenderer;
  std::fprintf(stderr, "Game: GAME_PRESENT=%s is neither direct nor renderer; choosing by the screen\n",
               value);
  return PresentChoice::kAuto;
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

bool WholeMultiple(const Rect& d, int w, int h) {
  return d.Width() % w == 0 && d.Height() % h == 0 && d.Width() / w == d.Height() / h;
}

// The game has one native window. Its forms are layers in it: the front
// visible form is the one it shows; the window manager only ever sees one
// window, which the game never hides or minimises itself. When no form is
// visible (a dialog is open between two screens) the playfield, the form at
// the bottom, shows behind it.
class SdlBackend : public Backend {
 public:
  SdlBackend() {
    cursors_[0].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    cursors_[1].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    cursors_[2].reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR));
    audio_ = CreateSdlAudio();
  }
  ~SdlBackend() override {
    audio_.reset();
    layers_.Clear();  // their textures go before the renderer
    CloseNative();
  }

  int64_t Now() override { return clock_.Now(); }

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
    if (!native_.window) OpenNative(title);
    return layers_.Add();
  }

  void DestroyWindow(WindowId id) override {
    layers_.Remove(id);
    if (layers_.Empty()) CloseNative();
    else Recompose();
  }

  void ShowWindow(WindowId id, bool visible) override {
    if (!layers_.SetVisible(id, visible)) return;
    if (visible && !native_.shown) {
      SDL_ShowWindow(native_.window.get());
      native_.shown = true;
    }
    Recompose();
  }

  void RaiseWindow(WindowId id) override {
    layers_.Raise(id);
    Recompose();
    FocusGame();
  }
  void RestoreWindow(WindowId) override { SDL_RestoreWindow(native_.window.get()); }
  void MinimizeWindow(WindowId) override { SDL_MinimizeWindow(native_.window.get()); }
  bool IsMinimized(WindowId) override { return SDL_GetWindowFlags(native_.window.get()) & SDL_WINDOW_MINIMIZED; }
  void WindowSize(WindowId, int& width, int& height) override {
    SDL_GetWindowSize(native_.window.get(), &width, &height);
  }

  void SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) override {
    Layer& l = layers_.At(id);
    l.cursor = outside;
    l.cross_area = cross_area;
    UpdateCursor();
  }

  void SetWindowContent(WindowId id, const Surface& content) override {
    Layer& l = layers_.At(id);
    // A plain margin is the colour the window is cleared with before each
    // frame: nothing to upload, nothing more to draw.
    l.content_colour = OneColour(content);
    if (native_.direct) {
      l.content_pixels = l.content_colour ? Surface() : content;
    } else if (native_.renderer) {
      if (l.content_colour) l.content.Reset();
      else l.content.Fill(native_.renderer.get(), content);
    }
    if (id == Shown()) {
      native_.content_drawn = false;
      Present();
    }
  }

  bool InitDisplay(WindowId, std::string* error) override {
    if (native_.direct) return true;  // paced by the frame timer alone
    if (!native_.renderer) {
      *error = std::string("Cannot initialise the display: ") + SDL_GetError();
      return false;
    }
    // Presenting the playfield waits for the vertical blank.
    SDL_RenderSetVSync(native_.renderer.get(), 1);
    return true;
  }

  void PresentFrame(WindowId id, const Surface& frame, Rect dest) override {
    Layer& l = layers_.At(id);
    if (!native_.renderer && !native_.direct) return;
    const bool moved = !l.framed || dest != l.frame_dest;
    l.frame_dest = dest;
    l.framed = true;
    // A form behind another, or a minimised window, shows nothing; presenting
    // could wait for a vertical blank that never comes (the frame timer keeps
    // the pace). The frame is kept for when the form comes to the front.
    const bool seen = id == Shown() && native_.shown &&
                      !(SDL_GetWindowFlags(native_.window.get()) & SDL_WINDOW_MINIMIZED);
    if (native_.direct) {
      if (!seen) {
        l.frame_copy = frame;
        return;
      }
      l.frame_copy = Surface();
      if (moved) native_.content_drawn = false;  // the margin moves with the playfield
      PresentDirect(l, &frame);
      return;
    }
    if (l.frame.Fit(native_.renderer.get(), frame.width(), frame.height())) {
      if (l.frame) SDL_SetTextureScaleMode(l.frame.get(), SDL_ScaleModeNearest);
      l.enlarged.reset();
    }
    if (!l.frame) return;
    if (native_.stretch_here && !WholeMultiple(dest, frame.width(), frame.height())) {
      StretchHere(l, frame);
    } else {
      l.stretched.Reset();
      l.frame.Upload(frame);
    }
    if (seen) Present();
  }

  AudioDevice& Audio() override { return *audio_; }
  bool SetClipboardText(const std::string& text) override {
    return SDL_SetClipboardText(text.c_str()) == 0;
  }

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), OwnerWindow());
    FocusGame();
  }

  bool StartErrorBox(const std::string& title, const std::string& text) override {
    std::unique_ptr<ReportBox> box = CreateReportBox();
    SDL_Window* owner = OwnerWindow();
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
    FocusGame();
    return true;
  }

  bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) override {
    OpenDialogRequest owned = request;
    dialog_owner_ = {OwnerWindow()};
    owned.owner_window = dialog_owner_.window ? NativeHandle(dialog_owner_.window) : 0;
    return dialog_->Start(owned, error);
  }
  std::optional<std::string> PollOpenDialog() override {
    dialog_owner_.Attach(dialog_->ProcessId());
    std::optional<std::string> answer = dialog_->Poll();
    // The player goes on where the dialog was: in the game, with the keyboard.
    if (answer) FocusGame();
    return answer;
  }

 private:
  // What each form last gave the window.
  struct Layer : LayerBase {
    std::optional<Pixel> content_colour = Pixel{0};  // when the content is one colour
    StreamingTexture content;                        // renderer: the content otherwise
    Surface content_pixels;  // direct: the content otherwise
    bool framed = false;     // a frame has been presented at frame_dest
    Rect frame_dest;
    StreamingTexture frame;  // renderer: the last frame
    // The frame enlarged pixel for pixel by a whole factor, for a smooth
    // stretch by the remaining fraction.
    TexturePtr enlarged;
    int enlarged_factor = 0;
    // Fitted frames stretched on the processor, where the renderer cannot
    // draw into a texture.
    StreamingTexture stretched;
    Surface frame_copy;  // direct: the last frame presented while out of sight
  };

  // The native window and how it is drawn.
  struct Native {
    WindowPtr window;
    RendererPtr renderer;
    bool shown = false;
    bool targets = false;  // the renderer can draw into a texture
    // Drawn directly into the window's own pixels, without a renderer.
    bool direct = false;
    bool stretch_here = false;  // fitted frames are stretched on the processor
    SDL_Surface* surface = nullptr;  // as last seen, to notice a new one
    int surface_w = 0, surface_h = 0;
    WindowId drawn = 0;          // the form whose picture the window's pixels hold
    bool content_drawn = false;  // ... its content included
    bool direct_failed = false;  // said once on stderr
  };

  void OpenNative(const std::string& title) {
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
    native_ = Native{};
    native_.window.reset(raw);
    const PresentChoice choice = PresentFromEnvironment();
    const bool pixels_ours = PixelsAsOurs(SDL_GetWindowPixelFormat(raw));
    if (choice == PresentChoice::kDirect && !pixels_ours)
      std::fprintf(stderr, "Game: the window's pixels are not 32-bit; presenting through the renderer\n");
    if (choice != PresentChoice::kDirect || !pixels_ours) {
      if (const int preferred = PreferredRenderDriver(); preferred >= 0)
        native_.renderer.reset(SDL_CreateRenderer(raw, preferred, SDL_RENDERER_ACCELERATED));
      if (!native_.renderer) native_.renderer.reset(SDL_CreateRenderer(raw, -1, SDL_RENDERER_ACCELERATED));
      if (!native_.renderer) native_.renderer.reset(SDL_CreateRenderer(raw, -1, SDL_RENDERER_SOFTWARE));
    }
    // Where every pixel is drawn by the processor anyway (OpenGL in
    // software, as on a machine without a GPU or under a virtual X server),
    // the window's own pixels are written directly instead: the margin once,
    // then only the playfield, stretched here, and only its rectangle is sent
    // to the screen. That needs pixels laid out as the game's; other screens
    // go through the renderer, which converts.
    native_.direct = pixels_ours && (choice == PresentChoice::kDirect ||
                                     (choice == PresentChoice::kAuto && native_.renderer &&
                                      DrawsInSoftware(native_.renderer.get())));
    if (native_.direct) {
      native_.renderer.reset();
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the system's own framebuffer
    }
    SDL_RendererInfo info;
    native_.targets = native_.renderer && SDL_GetRendererInfo(native_.renderer.get(), &info) == 0 &&
                      (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // A renderer without texture targets stretches on the processor.
    native_.stretch_here = !native_.targets;
  }

  void CloseNative() {
    native_.renderer.reset();
    native_.window.reset();
    native_ = Native{};
  }

  // The form the window shows: the front visible one, or the playfield at
  // the bottom when none is visible.
  WindowId Shown() const {
    const WindowId front = layers_.Front();
    return front ? front : layers_.Bottom();
  }

  // Shows the form now in front, if another one was shown before.
  void Recompose() {
    if (!native_.window || Shown() == native_.drawn) return;
    native_.content_drawn = false;
    Present();
    UpdateCursor();
  }

  // The window and the keyboard go to the game, in front of other programs.
  void FocusGame() {
    if (native_.shown) GiveKeyboard(native_.window.get());
  }

  // Draws the shown form again: its content, and its last frame over it.
  void Present() {
    if (!native_.shown) return;
    const WindowId id = Shown();
    if (!id) return;
    Layer& l = layers_.At(id);
    if (native_.drawn != id) native_.content_drawn = false;
    native_.drawn = id;
    if (native_.direct) {
      // The window's pixels hold the last picture: send them again, with the
      // frame kept while the form was out of sight.
      PresentDirect(l, l.frame_copy.width() > 0 ? &l.frame_copy : nullptr);
      return;
    }
    if (!native_.renderer) return;
    SDL_Renderer* r = native_.renderer.get();
    const Pixel clear = l.content_colour.value_or(0);
    SDL_SetRenderDrawColor(r, (clear >> 16) & 255, (clear >> 8) & 255, clear & 255, 255);
    SDL_RenderClear(r);
    if (l.content && !l.content_colour) SDL_RenderCopy(r, l.content.get(), nullptr, nullptr);
    if (l.frame && l.framed) DrawFrame(l);
    SDL_RenderPresent(r);
  }

  // Writes into the window's own pixels: the content when it changed (around
  // the playfield once a frame has been shown), then `frame` if given, and
  // sends the screen what changed.
  void PresentDirect(Layer& l, const Surface* frame) {
    if (!native_.shown) return;
    SDL_Window* window = native_.window.get();
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || !PixelsAsOurs(s->format->format)) {
      if (!native_.direct_failed) std::fprintf(stderr, "Game: cannot draw into the window (%s)\n", SDL_GetError());
      native_.direct_failed = true;
      return;
    }
    if (s != native_.surface || s->w != native_.surface_w || s->h != native_.surface_h) {
      // A new or resized surface holds nothing yet.
      native_.surface = s;
      native_.surface_w = s->w;
      native_.surface_h = s->h;
      native_.content_drawn = false;
    }
    const bool whole_screen = !native_.content_drawn;
    if (!native_.content_drawn) {
      DrawContentDirect(l, s);
      native_.content_drawn = true;
    }
    if (frame && l.framed) DrawFrameDirect(l, s, *frame);
    if (whole_screen || !frame) {
      SDL_UpdateWindowSurface(window);
      return;
    }
    const Rect shown = Intersect(l.frame_dest, {0, 0, s->w, s->h});
    if (shown.Empty()) return;
    const SDL_Rect r{shown.left, shown.top, shown.Width(), shown.Height()};
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
  }

  static void DrawContentDirect(const Layer& l, SDL_Surface* s) {
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    if (!l.content_colour) {
      const Surface& c = l.content_pixels;
      const int rows = std::min(c.height(), s->h), columns = std::min(c.width(), s->w);
      for (int y = 0; y < rows; ++y)
        std::memcpy(pixels + size_t(y) * size_t(s->pitch), c.row(y), size_t(columns) * sizeof(Pixel));
      return;
    }
    const Uint32 colour = SDL_MapRGB(s->format, (*l.content_colour >> 16) & 255,
                                     (*l.content_colour >> 8) & 255, *l.content_colour & 255);
    if (!l.framed) {
      SDL_FillRect(s, nullptr, colour);
      return;
    }
    // Around the playfield: above, below, left and right of it.
    const Rect& d = l.frame_dest;
    const SDL_Rect around[] = {{0, 0, s->w, std::max(0, d.top)},
                               {0, d.bottom, s->w, std::max(0, s->h - d.bottom)},
                               {0, d.top, std::max(0, d.left), d.Height()},
                               {d.right, d.top, std::max(0, s->w - d.right), d.Height()}};
    for (const SDL_Rect& r : around)
      if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, colour);
  }

  void DrawFrameDirect(const Layer& l, SDL_Surface* s, const Surface& frame) {
    const Rect& d = l.frame_dest;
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

  // Stretches the frame to its rectangle on the processor, into a texture of
  // the rectangle's size that is then drawn pixel for pixel.
  void StretchHere(Layer& l, const Surface& frame) {
    const Rect& d = l.frame_dest;
    if (l.stretched.Fit(native_.renderer.get(), d.Width(), d.Height()) && l.stretched)
      SDL_SetTextureScaleMode(l.stretched.get(), SDL_ScaleModeNearest);
    void* pixels = nullptr;
    int pitch = 0;
    if (!l.stretched || SDL_LockTexture(l.stretched.get(), nullptr, &pixels, &pitch) != 0) {
      l.stretched.Reset();
      l.frame.Upload(frame);
      return;
    }
    scaler_.Scale(frame, d.Width(), d.Height(), static_cast<Pixel*>(pixels),
                  pitch / static_cast<int>(sizeof(Pixel)));
    SDL_UnlockTexture(l.stretched.get());
  }

  // Draws the frame into its rectangle: pixel for pixel when the rectangle is
  // a whole multiple of it; otherwise enlarged pixel for pixel by a whole
  // factor and then smoothly to the rectangle, so every playfield pixel keeps
  // its share of the screen and only its edges are blended (or as stretched
  // on the processor, to the same effect).
  void DrawFrame(Layer& l) {
    SDL_Renderer* r = native_.renderer.get();
    const Rect& d = l.frame_dest;
    const SDL_Rect dst{d.left, d.top, d.Width(), d.Height()};
    if (l.stretched && l.stretched.width() == d.Width() && l.stretched.height() == d.Height()) {
      SDL_RenderCopy(r, l.stretched.get(), nullptr, &dst);
      return;
    }
    const bool whole = WholeMultiple(d, l.frame.width(), l.frame.height());
    const int factor = PixelFactor(d, l.frame.width(), l.frame.height());
    if (whole || !native_.targets) {
      SDL_RenderCopy(r, l.frame.get(), nullptr, &dst);
      return;
    }
    if (!l.enlarged || l.enlarged_factor != factor) {
      l.enlarged.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         l.frame.width() * factor, l.frame.height() * factor));
      if (l.enlarged) SDL_SetTextureScaleMode(l.enlarged.get(), SDL_ScaleModeLinear);
      l.enlarged_factor = factor;
    }
    if (!l.enlarged || SDL_SetRenderTarget(r, l.enlarged.get()) != 0) {
      SDL_RenderCopy(r, l.frame.get(), nullptr, &dst);
      return;
    }
    SDL_RenderCopy(r, l.frame.get(), nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, l.enlarged.get(), nullptr, &dst);
  }

  // The window dialogs and reports belong to; null before the game shows it.
  SDL_Window* OwnerWindow() const { return native_.shown ? native_.window.get() : nullptr; }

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
    if (!native_.window || SDL_GetMouseFocus() != native_.window.get()) return;
    const WindowId id = Shown();
    if (!id) return;
    const Layer& l = layers_.At(id);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    SDL_SetCursor(cursors_[static_cast<int>(l.CursorAt(x, y))].get());
  }

  // Everything that happens in the window happens to the form it shows.
  bool Translate(const SDL_Event& e, Event& out) {
    out = Event{};
    out.window = Shown();
    switch (e.type) {
      case SDL_QUIT:
        out.type = EventType::kQuit;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          out.type = EventType::kWindowClose;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          Present();
          out.type = EventType::kWindowExpose;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          out.type = EventType::kWindowInactive;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_ENTER) UpdateCursor();
        return false;
      case SDL_MOUSEMOTION:
        UpdateCursor();
        return TranslateInput(e, TouchClicks::kIgnore, out);
      default:
        return TranslateInput(e, TouchClicks::kIgnore, out);
    }
  }

  SharpScaler scaler_;
  SdlClock clock_;
  Native native_;
  FormLayers<Layer> layers_;
  CursorPtr cursors_[3];
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<FileDialog> dialog_ = CreateFileDialog();
  Owner dialog_owner_;
  std::vector<OpenReport> reports_;  // open, the latest last
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  // A full-screen window that loses the keyboard to a dialog must not minimise.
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

#include "platform/os/web/canvas_backend.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <stdexcept>

#include "platform/os/web/page.h"
#include "platform/sdl/form_layers.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/streaming_texture.h"

namespace game {
namespace {

class CanvasBackend : public Backend {
 public:
  CanvasBackend(WindowPtr window, RendererPtr renderer, std::unique_ptr<LevelChooser> chooser)
      : window_(std::move(window)), renderer_(std::move(renderer)), chooser_(std::move(chooser)) {
    audio_ = CreateSdlAudio();
    emscripten_set_visibilitychange_callback(this, false, OnVisibilityChange);
  }
  ~CanvasBackend() override {
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
    audio_.reset();
    forms_.Clear();
  }

  // The game's clock stands still while the page is hidden: the browser
  // runs no frames then, and timers that fell due meanwhile would otherwise
  // all fire in the first pass back (soldiers meant to come on seconds apart
  // would come on together).
  int64_t Now() override { return (hidden_ ? hidden_at_ : PageClock()) - time_hidden_; }

  bool PollEvent(Event& event) override {
    // A form that comes to the front learns where the pointer is, as a
    // window does when the pointer enters it, so it shows no stale hover.
    if (const WindowId front = Front(); front != pointer_form_) {
      pointer_form_ = front;
      if (front) {
        event = Event{};
        event.type = EventType::kMouseMove;
        event.window = front;
        SDL_GetMouseState(&event.x, &event.y);
        return true;
      }
    }
    if (TakeLinkChange()) chooser_->TakeLinkedLevel();
    switch (TakePagePress()) {
      case PagePress::kReload:
        RightClick();
        break;
      case PagePress::kMenu: {
        Event alt_m;
        alt_m.type = EventType::kKeyDown;
        alt_m.key = 'M';
        alt_m.shift = kAlt;
        pending_.push_back(alt_m);
        break;
      }
      case PagePress::kPause: {
        Event p;
        p.type = EventType::kKeyDown;
        p.key = 'P';
        pending_.push_back(p);
        break;
      }
      case PagePress::kNone:
        break;
    }
    SDL_Event e;
    while (pending_.empty() && SDL_PollEvent(&e)) {
      Event translated;
      if (Translate(e, translated)) pending_.push_back(translated);
    }
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    event.window = Front();
    return event.window != 0;
  }

  // The page never waits: each pass of the loop returns to the browser,
  // which calls the next one at its next animation frame.
  void WaitUntil(int64_t /*until*/) override {}

  WindowId CreateWindow(const std::string& /*title*/) override { return forms_.Add(); }
  void DestroyWindow(WindowId id) override { forms_.Remove(id); }
  void ShowWindow(WindowId id, bool visible) override {
    if (forms_.SetVisible(id, visible)) Present();
  }
  void RaiseWindow(WindowId id) override {
    forms_.Raise(id);
    Present();
  }
  void RestoreWindow(WindowId) override {}
  void MinimizeWindow(WindowId) override {}
  bool IsMinimized(WindowId) override { return false; }
  void WindowSize(WindowId id, int& width, int& height) override {
    const Form& f = forms_.At(id);
    width = f.width;
    height = f.height;
  }
  void SetLayoutSize(WindowId id, int width, int height) override {
    Form& f = forms_.At(id);
    f.width = width;
    f.height = height;
  }

  void SetCursor(WindowId id, CursorShape outside, std::optional<Rect> cross_area) override {
    Form& f = forms_.At(id);
    f.cursor = outside;
    f.cross_area = cross_area;
    UpdateCursor();
  }

  void SetWindowContent(WindowId id, const Surface& content) override {
    forms_.At(id).content.Fill(renderer_.get(), content);
    if (id == Front()) Present();
  }

  bool InitDisplay(WindowId, std::string*) override { return true; }

  void PresentFrame(WindowId id, const Surface& frame, Rect dest) override {
    Form& f = forms_.At(id);
    if (!f.visible) return;
    f.frame.Fill(renderer_.get(), frame);
    f.frame_dest = dest;
    if (id == Front()) Present();
  }

  AudioDevice& Audio() override { return *audio_; }

  bool SetClipboardText(const std::string& text) override {
    CopyOnPage(text);
    return true;
  }

  // A box that waits for the player would stop the page: the report goes
  // on the page instead, and the game goes on at once.
  void ShowErrorBox(const std::string& title, const std::string& text) override {
    ShowPageMessage(title + ": " + text);
  }

  bool StartOpenDialog(const OpenDialogRequest& request, std::string* error) override {
    return chooser_->Start(request, error);
  }
  std::optional<std::string> PollOpenDialog() override { return chooser_->Poll(); }

 private:
  struct Form : LayerBase {
    int width = kCanvasWidth, height = kCanvasHeight;  // the canvas while it is in front
    StreamingTexture content, frame;
    Rect frame_dest;
  };

  int64_t PageClock() const { return clock_.Now(); }

  static EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* backend = static_cast<CanvasBackend*>(self);
    const bool hidden = e->hidden != 0;
    if (hidden == backend->hidden_) return EM_FALSE;
    const int64_t now = backend->PageClock();
    if (hidden) {
      backend->hidden_at_ = now;
      Event inactive;
      inactive.type = EventType::kWindowInactive;
      backend->pending_.push_back(inactive);
    } else
      backend->time_hidden_ += now - backend->hidden_at_;
    backend->hidden_ = hidden;
    return EM_FALSE;
  }

  WindowId Front() const { return forms_.Front(); }

  // Draws the front form on the canvas, which takes the form's size; the
  // browser shows it when this pass of the loop returns. With no form shown
  // the canvas is black.
  void Present() {
    SDL_Renderer* r = renderer_.get();
    if (const WindowId front = Front()) {
      const Form& f = forms_.At(front);
      int w = 0, h = 0;
      SDL_GetWindowSize(window_.get(), &w, &h);
      if (w != f.width || h != f.height) SDL_SetWindowSize(window_.get(), f.width, f.height);
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (const WindowId front = Front()) {
      const Form& f = forms_.At(front);
      if (f.content) SDL_RenderCopy(r, f.content.get(), nullptr, nullptr);
      if (f.frame) {
        const SDL_Rect dst{f.frame_dest.left, f.frame_dest.top, f.frame_dest.Width(),
                           f.frame_dest.Height()};
        SDL_RenderCopy(r, f.frame.get(), nullptr, &dst);
      }
    }
    SDL_RenderPresent(r);
    PagePresented();
    UpdateCursor();
  }

  void UpdateCursor() {
    const WindowId front = Front();
    CursorShape shape = CursorShape::kArrow;
    if (front) {
      const Form& f = forms_.At(front);
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      shape = f.CursorAt(x, y);
    }
    if (shape != shown_cursor_) {
      shown_cursor_ = shape;
      SetPageCursor(shape);
    }
  }

  // The right button where the pointer is: the page's reload button, and a
  // second finger on the screen.
  void RightClick() {
    Event click;
    click.button = MouseButton::kRight;
    SDL_GetMouseState(&click.x, &click.y);
    click.type = EventType::kMouseDown;
    pending_.push_back(click);
    click.type = EventType::kMouseUp;
    pending_.push_back(click);
  }

  // A tap is a left click where it lands (SDL makes the first finger's
  // clicks); a second finger that touches while one is down is a reload.
  bool Translate(const SDL_Event& e, Event& out) {
    switch (e.type) {
      case SDL_FINGERDOWN:
        if (++fingers_down_ == 2) RightClick();
        return false;
      case SDL_FINGERUP:
        fingers_down_ = std::max(0, fingers_down_ - 1);
        return false;
      case SDL_MOUSEMOTION:
        UpdateCursor();
        return TranslateInput(e, TouchClicks::kAsClicks, out);
      default:
        return TranslateInput(e, TouchClicks::kAsClicks, out);
    }
  }

  WindowPtr window_;
  RendererPtr renderer_;
  SdlClock clock_;
  bool hidden_ = false;
  int64_t hidden_at_ = 0, time_hidden_ = 0;  // page clock microseconds
  FormLayers<Form> forms_;
  CursorShape shown_cursor_ = CursorShape::kArrow;
  WindowId pointer_form_ = 0;  // the front form as the last event found it
  std::deque<Event> pending_;  // translated, not yet taken
  int fingers_down_ = 0;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<LevelChooser> chooser_;
};

}  // namespace

std::unique_ptr<Backend> CreateCanvasBackend(std::string* error,
                                             std::unique_ptr<LevelChooser> chooser) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    *error = std::string("Cannot start the display: ") + SDL_GetError();
    return nullptr;
  }
  WindowPtr window(SDL_CreateWindow("Game", 0, 0, kCanvasWidth, kCanvasHeight, SDL_WINDOW_SHOWN));
  if (!window) {
    *error = std::string("Cannot use the page's canvas: ") + SDL_GetError();
    return nullptr;
  }
  // The frame is composed in memory already: SDL's software renderer puts it
  // on the canvas's 2D context as it is, pixel for pixel, with no WebGL.
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    *error = std::string("Cannot draw on the page's canvas: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<CanvasBackend>(std::move(window), std::move(renderer), std::move(chooser));
}

}  // namespace game

/*
 * Connects the game to its web page. Each function calls a small JavaScript stub declared with
 * EM_JS and passes its strings as UTF-8. Every stub except the two that read the address does
 * nothing, or returns 0 or "", when Module.gamePage is not set. Strings that come back are
 * allocated on the JavaScript side, and Taken copies and frees them. The Take calls report what
 * has happened since the previous call.
 */
#include "platform/os/web/page.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

// clang-format off
EM_JS(void, js_show_message, (const char* text), {
  if (Module.gamePage) Module.gamePage.showMessage(UTF8ToString(text));
});
EM_JS(void, js_set_cursor, (int shape), {
  if (Module.gamePage) Module.gamePage.setCursor(shape);
});
EM_JS(void, js_show_end_page, (), {
  if (Module.gamePage) Module.gamePage.showEnd();
});
// Strings go back as UTF-8 in memory the caller frees.
EM_JS(char*, js_fragment, (), {
  return allocateUTF8(window.location.hash.replace(/^#/, ""));
});
// Keeps everything before the first "#", so an address without a fragment comes back whole.
EM_JS(char*, js_address, (), {
  return allocateUTF8(window.location.href.split("#")[0]);
});
EM_JS(void, js_copy_text, (const char* text), {
  if (Module.gamePage) Module.gamePage.copyText(UTF8ToString(text));
});
EM_JS(void, js_download, (const char* path), {
  if (Module.gamePage) Module.gamePage.download(UTF8ToString(path));
});
EM_JS(int, js_take_link_change, (), {
  return Module.gamePage ? Module.gamePage.takeLinkChange() : 0;
});
EM_JS(int, js_take_press, (), {
  return Module.gamePage ? Module.gamePage.takePress() : 0;
});
EM_JS(void, js_set_challenge, (int on), {
  if (Module.gamePage) Module.gamePage.setChallenge(on !== 0);
});
EM_JS(void, js_presented, (), {
  if (Module.gamePage) Module.gamePage.presented();
});
EM_JS(void, js_set_playfield_size, (const char* key), {
  if (Module.gamePage) Module.gamePage.setPlayfieldSize(UTF8ToString(key));
});
// With no page object, or nothing stored, an empty string is allocated, so StoredText reads ""
// rather than null.
EM_JS(char*, js_stored, (const char* name), {
  return allocateUTF8((Module.gamePage && Module.gamePage.stored(UTF8ToString(name))) || "");
});
EM_JS(void, js_store, (const char* name, const char* text), {
  if (Module.gamePage) Module.gamePage.store(UTF8ToString(name), UTF8ToString(text));
});
// clang-format on

}  // namespace

void ShowPageMessage(const std::string& text) {
  // The text goes to stderr as well, so it is still printed when the page object is missing.
  std::fprintf(stderr, "%s\n", text.c_str());
  js_show_message(text.c_str());
}

void ClearPageMessage() {
  // Clearing means showing the empty text.
  js_show_message("");
}

void SetPageCursor(CursorShape shape) {
  // The page receives the enum's underlying number, so its cursor handling must follow
  // CursorShape's order.
  js_set_cursor(static_cast<int>(shape));
}

void ShowEndPage() {
  js_show_end_page();
}

namespace {
// Copies the UTF-8 string made by allocateUTF8 and releases it with free; `raw` must not be null.
std::string Taken(char* raw) {
  std::string text(raw);
  std::free(raw);
  return text;
}
}  // namespace

std::string PageFragment() {
  return Taken(js_fragment());
}

std::string PageAddress() {
  return Taken(js_address());
}

void CopyOnPage(const std::string& text) {
  js_copy_text(text.c_str());
}

void DownloadFromPage(const std::string& path) {
  js_download(path.c_str());
}

bool TakeLinkChange() {
  return js_take_link_change() != 0;
}

PagePress TakePagePress() {
  // Codes 1 to 3 are the three buttons. A 0, which also comes back when there is no page object,
  // and any other code read as kNone.
  switch (js_take_press()) {
    case 1:
      return PagePress::kReload;
    case 2:
      return PagePress::kMenu;
    case 3:
      return PagePress::kPause;
    default:
      return PagePress::kNone;
  }
}

void SetPageChallenge(bool on) {
  // JavaScript receives 0 or 1 and turns it back into a boolean.
  js_set_challenge(on ? 1 : 0);
}

void PagePresented() {
  js_presented();
}

void SetPagePlayfieldSize(const std::string& key) {
  js_set_playfield_size(key.c_str());
}

std::string StoredText(const std::string& name) {
  return Taken(js_stored(name.c_str()));
}

void StoreText(const std::string& name, const std::string& text) {
  js_store(name.c_str(), text.c_str());
}

}  // namespace game

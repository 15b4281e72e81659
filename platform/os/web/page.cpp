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
EM_JS(char*, js_fragment, (), {
  const hash = window.location.hash.replace(/^#/, "");
  const size = lengthBytesUTF8(hash) + 1;
  const out = _malloc(size);
  stringToUTF8(hash, out, size);
  return out;
});
// clang-format on

}  // namespace

void ShowPageMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  js_show_message(text.c_str());
}

void SetPageCursor(CursorShape shape) {
  js_set_cursor(static_cast<int>(shape));
}

void ShowEndPage() {
  js_show_end_page();
}

std::string PageFragment() {
  char* raw = js_fragment();
  std::string fragment(raw);
  std::free(raw);
  return fragment;
}

}  // namespace game

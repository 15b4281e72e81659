// Fonts on Windows: the files in the system's fonts folder, by the names
// Windows gives them. Where a family is missing (Wine, or a Windows without
// it), the game's own Liberation Serif in fonts\ stands in (Bold Italic for
// the credits, Regular for the rest), so the credits are always drawn.
#include "platform/os/font_locator.h"

#include <windows.h>

#include <array>
#include <filesystem>
#include <vector>

#include "platform/os/windows/wide.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A family's four files: regular, bold, italic, bold italic.
struct Family {
  std::vector<std::string> names;
  std::array<const char*, 4> files;
};

const Family kFamilies[] = {
    {{"Times New Roman", "Liberation Serif", "Times"}, {"times.ttf", "timesbd.ttf", "timesi.ttf", "timesbi.ttf"}},
    {{"Arial", "Liberation Sans", "Helvetica"}, {"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"}},
    {{"Courier New", "Liberation Mono", "Courier"}, {"cour.ttf", "courbd.ttf", "couri.ttf", "courbi.ttf"}},
};
// Wine's own sans serif: only upright.
const Family kTahoma{{"Tahoma"}, {"tahoma.ttf", "tahomabd.ttf", "tahoma.ttf", "tahomabd.ttf"}};

std::string ToLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

const Family* FamilyNamed(const std::string& name) {
  const std::string wanted = ToLower(name);
  for (const Family& family : kFamilies)
    for (const std::string& n : family.names)
      if (ToLower(n) == wanted) return &family;
  if (wanted == "tahoma") return &kTahoma;
  return nullptr;
}

fs::path SystemFontFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return fs::path(windows) / L"Fonts";
}

// The game's own faces, in the fonts folder beside its program.
fs::path BundledFont(const wchar_t* name) {
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (n == 0 || n >= exe.size()) return {};
  exe.resize(n);
  return fs::path(exe).parent_path() / L"fonts" / name;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The file at `path` when it exists; a face without italics gets them drawn on.
bool Located(const fs::path& path, const FontSpec& asked, int style, bool has_italics, FontFile& found) {
  if (!Exists(path)) return false;
  found = FontFile{};
  found.path = Narrow(path.wstring());
  found.synthetic_italic = asked.Italic && !(has_italics && (style & 2));
  return true;
}

class WindowsFontLocator final : public FontLocator {
 public:
  bool Locate(const FontSpec& asked, FontFile& found, std::string* error) override {
    const fs::path fonts = SystemFontFolder();
    const int style = (asked.Bold ? 1 : 0) + (asked.Italic ? 2 : 0);
    // The game's own: bold italic for the credits, regular for the rest.
    const bool bold_italic = asked.Bold && asked.Italic;
    const fs::path bundled =
        BundledFont(bold_italic ? L"LiberationSerif-BoldItalic.ttf" : L"LiberationSerif-Regular.ttf");
    const Family* named = FamilyNamed(asked.Name);
    if (named && Located(fonts / named->files[style], asked, style, named != &kTahoma, found)) return true;
    if (Exists(bundled)) {
      found = FontFile{};
      found.path = Narrow(bundled.wstring());
      found.synthetic_bold = asked.Bold && !bold_italic;
      found.synthetic_italic = asked.Italic && !bold_italic;
      return true;
    }
    if (Located(fonts / kTahoma.files[style], asked, style, false, found)) return true;
    *error = "no \"" + asked.Name + "\" in " + Narrow(fonts.wstring()) + ", and no " + Narrow(bundled.wstring());
    return false;
  }
};

}  // namespace

std::unique_ptr<FontLocator> CreateFontLocator() { return std::make_unique<WindowsFontLocator>(); }

}  // namespace game

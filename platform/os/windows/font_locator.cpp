// Fonts on Windows: the files in the system's fonts folder, by the names
// Windows gives them. Where a family is missing (Wine, or a Windows without
// it), the game's own Liberation Serif Bold Italic in fonts\ stands in,
// so the credits are always drawn.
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
    // Wine's own sans serif: only upright.
    {{"Tahoma"}, {"tahoma.ttf", "tahomabd.ttf", "tahoma.ttf", "tahomabd.ttf"}},
};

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
  return nullptr;
}

fs::path SystemFontFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return fs::path(windows) / L"Fonts";
}

// In the fonts folder beside the game's program.
fs::path BundledFont() {
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (n == 0 || n >= exe.size()) return {};
  exe.resize(n);
  return fs::path(exe).parent_path() / L"fonts" / L"LiberationSerif-BoldItalic.ttf";
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

class WindowsFontLocator final : public FontLocator {
 public:
  bool Locate(const FontSpec& asked, FontFile& found, std::string* error) override {
    const fs::path fonts = SystemFontFolder();
    const int style = (asked.Bold ? 1 : 0) + (asked.Italic ? 2 : 0);
    std::vector<const Family*> families;
    if (const Family* named = FamilyNamed(asked.Name)) families.push_back(named);
    // A sans serif that is missing falls back to Tahoma, which Wine has too.
    if (families.empty() || families.front() != &kFamilies[0]) families.push_back(&kFamilies[3]);
    for (const Family* family : families) {
      const fs::path path = fonts / family->files[style];
      if (!Exists(path)) continue;
      found = FontFile{};
      found.path = Narrow(path.wstring());
      const bool italic_file = family != &kFamilies[3] && (style & 2);
      found.synthetic_italic = asked.Italic && !italic_file;
      return true;
    }
    // The game's own: already bold and italic.
    const fs::path bundled = BundledFont();
    if (Exists(bundled)) {
      found = FontFile{};
      found.path = Narrow(bundled.wstring());
      return true;
    }
    *error = "no \"" + asked.Name + "\" in " + Narrow(fonts.wstring()) + ", and no " + Narrow(bundled.wstring());
    return false;
  }
};

}  // namespace

std::unique_ptr<FontLocator> CreateFontLocator() { return std::make_unique<WindowsFontLocator>(); }

}  // namespace game

#include "platform/os/web/level_chooser.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "level/level_link.h"
#include "platform/os/web/page.h"

namespace game {
namespace {

// clang-format off
// `entries` holds a "label TAB path" line for each level offered; `naming`
// is 0 for no name field, 1 for a new level's name, 2 for a name to save as.
EM_JS(void, js_open_chooser, (const char* title, const char* entries, int naming, const char* name,
                              const char* upload_dir), {
  const lines = UTF8ToString(entries).split("\n").filter(n => n.length > 0);
  Module.gamePage.openChooser(UTF8ToString(title), lines.map(line => line.split("\t")), naming,
                              UTF8ToString(name), UTF8ToString(upload_dir));
});
// Null while the chooser is open; then the chosen path, or "" when cancelled.
EM_JS(char*, js_poll_chooser, (), {
  const answer = Module.gamePage.takeChooserAnswer();
  return answer === null ? 0 : allocateUTF8(answer);
});
// clang-format on

// Where files from the player's computer are put.
constexpr const char* kUploadDir = "/uploads";

}  // namespace

LevelChooser::LevelChooser(std::string bundled_dir, std::string linked_path)
    : bundled_dir_(std::move(bundled_dir)), linked_path_(std::move(linked_path)) {}

void LevelChooser::TakeLinkedLevel() {
  const LinkedLevel linked = LevelFromFragment(PageFragment());
  if (linked.kind == LinkedLevel::Kind::kNone) return;
  if (linked.kind != LinkedLevel::Kind::kLevel) {
    ShowPageMessage(linked.message);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(linked_path_).parent_path(), ec);
  std::ofstream out(linked_path_, std::ios::binary | std::ios::trunc);
  out.write(linked.bytes.data(), static_cast<std::streamsize>(linked.bytes.size()));
  if (!out) {
    ShowPageMessage("The level in the address could not be stored, so it was not loaded.");
    return;
  }
  linked_ = true;
  ShowPageMessage("A level came with the link: \"Load Game\" plays it.");
}

bool LevelChooser::Start(const OpenDialogRequest& request, std::string* /*error*/) {
  open_ = true;
  // Saving under a new name: only the name is asked. Otherwise the levels
  // to choose from, and in the save mode a name for a new one.
  const bool save_as = request.save && request.confirm_overwrite;
  if (!save_as && std::exchange(linked_, false)) {
    ClearPageMessage();  // the note that the link brought a level
    answer_ = linked_path_;
    return true;
  }
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  if (!save_as)
    for (const auto& entry : fs::directory_iterator(bundled_dir_, ec))
      if (entry.path().extension() == ".csh") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string entries;
  for (const std::string& name : names)
    entries += fs::path(name).stem().string() + "\t" + bundled_dir_ + "/" + name + "\n";
  if (!save_as && fs::exists(linked_path_, ec)) entries += "The level from the link\t" + linked_path_ + "\n";
  const int naming = !request.save ? 0 : save_as ? 2 : 1;
  std::string name = fs::path(request.file_name).filename().string();
  if (name.empty()) name = "level.csh";
  js_open_chooser(request.save ? request.title.c_str() : "Choose a level", entries.c_str(), naming,
                  name.c_str(), kUploadDir);
  return true;
}

std::optional<std::string> LevelChooser::Poll() {
  if (!open_) return std::string();
  if (answer_) {
    open_ = false;
    return std::exchange(answer_, std::nullopt);
  }
  char* raw = js_poll_chooser();
  if (!raw) return std::nullopt;
  std::string answer(raw);
  std::free(raw);
  open_ = false;
  return answer;
}

std::unique_ptr<FileDialog> CreateFileDialog() {
  return std::make_unique<LevelChooser>("/assets/levels", "/linked/level.csh");
}

}  // namespace game

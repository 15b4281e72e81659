/*
 * Asks the player for a file through the backend's dialog. ExecuteThen starts it and hands the
 * application a modal state whose poll stores the answer, and Take turns that answer into
 * FileName. Execute spins the application until that callback fires.
 */
#include "platform/open_dialog.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/application.h"
#include "platform/error.h"
#include "platform/utf8_path.h"

namespace game {

bool TOpenDialog::Execute() {
  bool chosen = false, closed = false;
  ExecuteThen([&](bool c) {
    chosen = c;
    closed = true;
  });
  while (!closed && !app_.Terminated()) app_.ProcessOnce();
  // If the application terminates first, the loop ends with chosen still false.
  return chosen;
}

void TOpenDialog::ExecuteThen(std::function<void(bool chosen)> then) {
  namespace fs = std::filesystem;
  OpenDialogRequest request;
  request.title = Title;
  request.save = SaveMode;
  request.confirm_overwrite = ConfirmOverwrite;
  const size_t bar = Filter.find('|');
  // "Levels|*.lvl" gives "*.lvl"; a filter with no bar is used whole.
  request.filter_pattern = bar == std::string::npos ? Filter : Filter.substr(bar + 1);
  request.default_ext = DefaultExt;
  request.file_name = FileName;
  // Later dialogs open where the last choice was made.
  request.initial_dir =
      FileName.empty() ? InitialDir : Utf8FromPath(PathFromUtf8(FileName).parent_path());

  Backend& backend = app_.backend();
  std::string error;
  if (!backend.StartOpenDialog(request, &error)) throw Error(error);
  // Shared, because the poll and the completion both outlive this call and must see the same
  // answer.
  auto answer = std::make_shared<std::optional<std::string>>();
  app_.StartModal([&backend, answer] { return (*answer = backend.PollOpenDialog()).has_value(); },
                  [this, answer, then = std::move(then)] { then(Take(**answer)); });
}

bool TOpenDialog::Take(const std::string& answer) {
  namespace fs = std::filesystem;
  if (answer.empty()) return false;
  fs::path chosen = PathFromUtf8(answer);
  // "save/level1" with DefaultExt "lvl" becomes "save/level1.lvl"; a path ending in a separator
  // has no file name and stays as it is.
  if (!DefaultExt.empty() && !chosen.has_extension() && !chosen.filename().empty())
    chosen += "." + DefaultExt;
  FileName = Utf8FromPath(chosen);
  return true;
}

}  // namespace game

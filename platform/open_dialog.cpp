#include "platform/open_dialog.h"

#include <filesystem>

#include "platform/application.h"
#include "platform/error.h"

namespace game {

bool TOpenDialog::Execute() {
  namespace fs = std::filesystem;
  OpenDialogRequest request;
  request.title = Title;
  request.save = SaveMode;
  request.confirm_overwrite = ConfirmOverwrite;
  const size_t bar = Filter.find('|');
  request.filter_pattern = bar == std::string::npos ? Filter : Filter.substr(bar + 1);
  request.default_ext = DefaultExt;
  request.file_name = FileName;
  // Later dialogs open where the last choice was made.
  request.initial_dir = FileName.empty() ? InitialDir : fs::path(FileName).parent_path().string();

  Backend& backend = app_.backend();
  std::string error;
  if (!backend.StartOpenDialog(request, &error)) throw Error(error);
  std::optional<std::string> answer;
  app_.RunModal([&] {
    answer = backend.PollOpenDialog();
    return answer.has_value();
  });
  if (!answer || answer->empty()) return false;

  fs::path chosen(*answer);
  if (!DefaultExt.empty() && !chosen.has_extension() && !chosen.filename().empty())
    chosen += "." + DefaultExt;
  FileName = chosen.string();
  return true;
}

}  // namespace game

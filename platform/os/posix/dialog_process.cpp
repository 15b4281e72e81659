#include "platform/os/posix/dialog_process.h"

#include <vector>

namespace game {

bool DialogProcess::Start(const OpenDialogRequest& request, std::string* error) {
  std::string dir = request.initial_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // Saving starts from the current name, for the player to keep or change.
  if (request.save && !request.file_name.empty()) dir = request.file_name;
  // The dialog belongs to the game's window: the window manager keeps it in
  // front of it, and brings it along when the game comes to the front.
  const std::string owner = std::to_string(request.owner_window);
  std::vector<std::string> args;
  if (std::string zenity = HelperProcess::Find("zenity"); !zenity.empty()) {
    args = {zenity, "--file-selection", "--title=" + request.title,
            "--file-filter=" + request.filter_pattern + " | " + request.filter_pattern,
            "--file-filter=All files | *"};
    if (request.save) args.push_back("--save");
    if (request.save && request.confirm_overwrite) args.push_back("--confirm-overwrite");
    if (!dir.empty()) args.push_back("--filename=" + dir);
    if (request.owner_window != 0) {
      args.push_back("--modal");
      args.push_back("--attach=" + owner);
    }
  } else if (std::string kdialog = HelperProcess::Find("kdialog"); !kdialog.empty()) {
    args = {kdialog, "--title", request.title};
    if (request.owner_window != 0) args.insert(args.end(), {"--attach", owner});
    args.insert(args.end(), {request.save ? "--getsavefilename" : "--getopenfilename",
                             dir.empty() ? "." : dir, request.filter_pattern});
  } else {
    *error = "No file dialog program was found: install zenity (apt-get install zenity)";
    return false;
  }
  std::string reason;
  if (!process_.Start(std::move(args), &reason)) {
    *error = "Cannot start the file dialog: " + reason;
    return false;
  }
  return true;
}

std::optional<std::string> DialogProcess::Poll() {
  const std::optional<int> exit_code = process_.Poll();
  if (!exit_code) return std::nullopt;
  if (*exit_code != 0) return std::string();
  std::string path = process_.Output();
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

std::unique_ptr<FileDialog> CreateFileDialog() {
  return std::make_unique<DialogProcess>();
}

}  // namespace game

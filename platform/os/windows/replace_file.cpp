// Replacing a file on Windows: a new file beside the target, flushed to the
// disk, then moved over the target in one step.
#include "platform/os/replace_file.h"

#include <windows.h>
// windows.h names its own ReplaceFileA/W so; the game's is another.
#undef ReplaceFile

#include <filesystem>
#include <string>

#include "platform/os/windows/wide.h"

namespace game {
namespace {

// Builds "what path: message" from the system's text for err, or "error N" when FormatMessageW
// gives none; trailing line breaks, spaces and full stops are trimmed so that the text ends
// cleanly after the colon.
std::string Reason(const char* what, const std::string& path, DWORD err) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? Narrow(text) : "error " + std::to_string(err);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return std::string(what) + " " + path + ": " + message;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path target(Widen(path));
  // A path that ends in a separator has no file name, so there is nothing to replace.
  if (target.filename().empty()) {
    *error = "No file name: " + path;
    return false;
  }
  // Beside the target, so that the move stays on one volume.
  const std::wstring temp =
      (target.parent_path() / (L"." + target.filename().wstring() + L"." +
                               std::to_wstring(GetCurrentProcessId()) + L".new"))
          .wstring();
  // CREATE_ALWAYS truncates a temp file left over from an earlier failed run; the process id in
  // its name keeps two processes from sharing one.
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = Reason("Cannot write into the folder of", path, GetLastError());
    return false;
  }
  // Every failure after the create closes the handle and deletes the temp file, so no partial file
  // stays beside the target.
  auto fail = [&](const char* what, DWORD err) {
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    *error = Reason(what, path, err);
    return false;
  };
  for (size_t done = 0; done < bytes.size();) {
    // At most 1 MiB per call, so the count fits a DWORD; a call that writes nothing counts as
    // failure, or the loop would never end.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return fail("Cannot write", GetLastError());
    done += written;
  }
  // Flushed before the move, so the target never names a file whose data is not yet on disk.
  if (!FlushFileBuffers(file)) return fail("Cannot write", GetLastError());
  CloseHandle(file);
  if (!MoveFileExW(temp.c_str(), target.wstring().c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The error is read before DeleteFileW, which may overwrite it.
    const DWORD err = GetLastError();
    DeleteFileW(temp.c_str());
    *error = Reason("Cannot replace", path, err);
    return false;
  }
  return true;
}

}  // namespace game

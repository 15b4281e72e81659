// game.exe carries the game's icon in its four sizes, and Windows makes icons
// of it: what Explorer, the Start menu and the taskbar show.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// game.exe, one folder above this test program.
std::wstring GameExe() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path.erase(path.find_last_of(L"\\/"));
  return path.substr(0, path.find_last_of(L"\\/")) + L"\\game.exe";
}

TEST(WindowsIcon, GameExeCarriesTheIconInFourSizes) {
  HMODULE exe = LoadLibraryExW(GameExe().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr) << "cannot open game.exe: error " << GetLastError();
  HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr) << "no icon in game.exe";
  // The group's directory: 6 bytes, then 14 bytes for each image.
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(exe, found)));
  ASSERT_NE(group, nullptr);
  ASSERT_GE(SizeofResource(exe, found), 6u + 4 * 14);
  ASSERT_EQ(group[4] | group[5] << 8, 4);
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) widths.push_back(group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
  EXPECT_EQ(widths, (std::vector<int>{32, 64, 128, 256}));
  for (int size : {16, 32, 48, 256}) {
    HICON icon =
        static_cast<HICON>(LoadImageW(exe, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    EXPECT_NE(icon, nullptr) << "Windows makes no " << size << " pixel icon of it";
    if (icon) DestroyIcon(icon);
  }
  FreeLibrary(exe);
}

}  // namespace

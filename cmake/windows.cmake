# The Windows game, cross-built with cmake/mingw-w64.cmake: SDL2, SDL2_mixer,
# SDL2_ttf and FreeType linked in statically, so game.exe needs no DLL beside
# it; the bundled credits font; the zip and the installer.

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
add_library(game_windows_sdl INTERFACE)
# The add-ons first, SDL2 after them: static libraries are searched in order.
target_link_libraries(game_windows_sdl INTERFACE
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static comdlg32 ole32)

# The game's WinMain: SDL's, which hands main() the command line in UTF-8.
set(GAME_MAIN_LIBS SDL2::SDL2main)

# game.exe carries the game's icon, for Explorer, the Start menu and the taskbar.
enable_language(RC)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/game_icon.rc
  CONTENT "1 ICON \"${CMAKE_SOURCE_DIR}/assets/icons/game.ico\"\n")
set(GAME_MAIN_SOURCES ${CMAKE_BINARY_DIR}/game_icon.rc)

# Programs run under Wine, each in the build folder's own Wine setup. Tests
# are listed when ctest runs, so building needs no Wine. Test programs run by
# wine-test.sh, which runs one again only when Wine failed to start it; the
# end-to-end scripts start the game by wine-run.sh themselves.
set(GAME_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(GAME_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test.sh ${GAME_WINEPREFIX})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Release programs go without their symbols.
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -s")

# The player's folder holds game.exe with everything beside it.
set(CMAKE_INSTALL_BINDIR .)

# The credits' font where Windows has no Times New Roman: Liberation Serif
# Bold Italic as Debian ships it (and its Regular for other text), with the
# licence. The test programs look for them beside themselves too.
set(GAME_FONT_SOURCE /usr/share/fonts/truetype/liberation2)
set(GAME_BUNDLED_FONTS LiberationSerif-BoldItalic.ttf LiberationSerif-Regular.ttf)
set(GAME_BUNDLED_FONT_LICENCE /usr/share/doc/fonts-liberation2/copyright)
set(GAME_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
foreach(font ${GAME_BUNDLED_FONTS})
  if(NOT EXISTS ${GAME_FONT_SOURCE}/${font})
    message(FATAL_ERROR "${GAME_FONT_SOURCE}/${font} is missing: install fonts-liberation2")
  endif()
  configure_file(${GAME_FONT_SOURCE}/${font} ${GAME_FONT_DIR}/${font} COPYONLY)
  configure_file(${GAME_FONT_SOURCE}/${font} ${CMAKE_BINARY_DIR}/tests/fonts/${font} COPYONLY)
endforeach()
configure_file(${GAME_BUNDLED_FONT_LICENCE} ${GAME_FONT_DIR}/LICENSE-LiberationSerif.txt COPYONLY)

# ---- The zip and the installer ------------------------------------------------
# Everything sits beside game.exe: the assets in assets\, the font in fonts\.
install(DIRECTORY assets/pictures assets/buttons assets/sounds assets/levels DESTINATION assets)
install(FILES assets/icons/game-64.bmp DESTINATION assets/icons)
install(DIRECTORY ${GAME_FONT_DIR}/ DESTINATION fonts)
install(FILES packaging/windows/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME game)
set(CPACK_PACKAGE_VENDOR "Game developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shooting-gallery game with soldiers walking across a landscape")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Game)
set(CPACK_PACKAGE_EXECUTABLES game Game)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_FILE_NAME game-windows)
set(CPACK_PACKAGE_FILE_NAME game-windows)
find_program(GAME_MAKENSIS makensis)
if(GAME_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${GAME_MAKENSIS})
  set(CPACK_NSIS_DISPLAY_NAME Game)
  set(CPACK_NSIS_PACKAGE_NAME Game)
  set(CPACK_NSIS_INSTALLED_ICON_NAME game.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MODIFY_PATH OFF)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows-cpack.cmake)
include(CPack)

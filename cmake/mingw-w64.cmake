# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DGAME_WINDOWS_PREFIX=<libraries> ...
# GAME_WINDOWS_PREFIX is where the Windows builds of SDL2 and its friends were
# installed (scripts/windows-thirdparty.sh prints it); programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-ranlib CACHE FILEPATH "")

# Try-compiles and later configures see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAME_WINDOWS_PREFIX)
if(NOT GAME_WINDOWS_PREFIX AND DEFINED ENV{GAME_WINDOWS_PREFIX})
  set(GAME_WINDOWS_PREFIX "$ENV{GAME_WINDOWS_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
if(GAME_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${GAME_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${GAME_WINDOWS_PREFIX}")
  # pkg-config must find the Windows libraries, never the machine's own.
  set(ENV{PKG_CONFIG_LIBDIR} "${GAME_WINDOWS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs and tools run under Wine.
find_program(GAME_WINE NAMES wine wine64)
if(GAME_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${GAME_WINE}")
endif()

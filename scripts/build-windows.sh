#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Debian 12, with Debian's MinGW-w64
# cross compiler and Windows builds of SDL2 and its friends made from
# Debian's source packages (kept in a cache folder, so only the first build
# makes them). Leaves:
#   build/windows/game.exe              the game, one self-contained program
#   build/windows/game-windows.zip      what a player unzips and runs
#   build/windows/game-windows-setup.exe  an installer, where NSIS is installed
# Usage: scripts/build-windows.sh   (JOBS=n to limit parallel compiles)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
jobs=${JOBS:-$(nproc)}

GAME_WINDOWS_PREFIX=$(JOBS=$jobs scripts/windows-thirdparty.sh)
export GAME_WINDOWS_PREFIX
cmake --preset windows -DGAME_WINDOWS_PREFIX="$GAME_WINDOWS_PREFIX" >/dev/null
cmake --build --preset windows -j "$jobs"
(cd build/windows && cpack -C Release >/dev/null)
ls -l build/windows/game.exe build/windows/game-windows*.zip build/windows/game-windows-setup.exe 2>/dev/null |
  awk '{print $5, $NF}'

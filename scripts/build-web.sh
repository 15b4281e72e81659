#!/usr/bin/env bash
# Builds the game for web browsers. Leaves build/web/ with index.html and its
# .js, .wasm and .data files: a folder of static files any web server can
# host, for example `python3 -m http.server -d build/web`.
# SDL2, SDL2_mixer, SDL2_ttf and FreeType are built once from Debian's source
# packages and kept under ~/.cache/game-thirdparty (scripts/web-thirdparty.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# Emscripten's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

prefix=$(scripts/web-thirdparty.sh)
jobs="${GAME_JOBS:-$(nproc)}"
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGAME_WEB_PREFIX="$prefix" -DGAME_TESTS=OFF -DGAME_WERROR=ON >/dev/null
cmake --build build/web-build -j "$jobs" --target game "$@"

rm -rf build/web
mkdir -p build/web/fonts
cp build/web-build/index.html build/web-build/page.js build/web-build/icon.png build/web-build/game.js \
  build/web-build/game.wasm build/web-build/game.data build/web/
# The font is packed into game.data; its licence goes with the page.
cp build/web-build/page/fonts/LICENSE-LiberationSerif.txt build/web/fonts/
# Installable: the manifest and its icons, and the service worker that keeps
# the files for offline visits, named after this build's files.
mkdir -p build/web/icons
cp assets/icons/game-128.png assets/icons/game-256.png assets/icons/game.svg build/web/icons/
cp platform/os/web/manifest.webmanifest build/web/
build_id=$(cat build/web/index.html build/web/page.js build/web/game.js build/web/game.wasm build/web/game.data |
  sha256sum | cut -c1-16)
sed "s/@BUILD@/$build_id/" platform/os/web/sw.js >build/web/sw.js
echo "build/web is ready: python3 -m http.server -d build/web, then open http://localhost:8000/" >&2

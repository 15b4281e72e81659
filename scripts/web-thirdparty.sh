#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_ttf, SDL2_mixer (WAV only) and zlib (for the
# scene benchmark) for WebAssembly
# from Debian's source packages, as static libraries, once per set of source
# versions and compiler. Prints the folder they are installed in (include/, lib/).
# Emscripten's own ports are never used: they download from the internet.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

mapfile -t src < <("$here/debian-source.sh" libsdl2 freetype libsdl2-ttf libsdl2-mixer zlib)
[[ ${#src[@]} -eq 5 ]] || exit 1
sdl_src=${src[0]} ft_src=${src[1]} ttf_src=${src[2]} mixer_src=${src[3]} zlib_src=${src[4]}

emcc_version=$(emcc -dumpversion)
key="emscripten-$emcc_version"
for s in "${src[@]}"; do key+="_$(basename "$s")"; done
key="${key}_$(sha256sum "$0" "$here/../cmake/web/sdl2-checks.cmake" | sha256sum | cut -c1-12)"
root="${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty/web"
prefix="$root/$key"
if [[ -f "$prefix/.built" ]]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
jobs="${GAME_JOBS:-$(nproc)}"
log="$work/build.log"
echo "Building the web libraries into $prefix (log: $log)" >&2

common=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)
build() {  # name source-folder cmake-arguments...
  local name=$1 dir=$2
  shift 2
  echo "  $name" >&2
  emcmake cmake -S "$dir" -B "$work/$name" "${common[@]}" "$@" >>"$log" 2>&1 &&
    cmake --build "$work/$name" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$work/$name" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    exit 1
  }
}

# SDL2's configure checks (about 160 of them) take minutes under emcc; their
# results for this compiler are kept in sdl2-checks.cmake.
build sdl2 "$sdl_src" -C "$here/../cmake/web/sdl2-checks.cmake" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build freetype "$ft_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$ttf_src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
build sdl2_mixer "$mixer_src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
build zlib "$zlib_src" -DZLIB_BUILD_EXAMPLES=OFF
# zlib installs its shared and static libraries under two names; keep the static one.
rm -f "$prefix"/lib/libz.so* "$prefix"/lib/libz.js 2>/dev/null || true

rm -rf "$work"
touch "$prefix/.built"
echo "$prefix"

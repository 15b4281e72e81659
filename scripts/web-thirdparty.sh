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

# Raise when the way the libraries are built changes, so they are built anew.
recipe=1
emcc_version=$(emcc -dumpversion)
key="emscripten-$emcc_version"
for s in "${src[@]}"; do key+="_$(basename "$s")"; done
key="${key}_r${recipe}"
root="${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty/web"
prefix="$root/$key"
if [[ -f "$prefix/.built" ]]; then
  echo "$prefix"
  exit 0
fi

# Each library is marked done in $prefix/.done, so an interrupted build
# goes on where it stopped.
work="$prefix.work"
mkdir -p "$work" "$prefix/.done"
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
  [[ -f "$prefix/.done/$name" ]] && return 0
  echo "  $name" >&2
  rm -rf "${work:?}/$name"
  emcmake cmake -S "$dir" -B "$work/$name" "${common[@]}" "$@" >>"$log" 2>&1 &&
    cmake --build "$work/$name" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$work/$name" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    exit 1
  }
  touch "$prefix/.done/$name"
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
# zlib's CMake project wants Windows resource files that Debian's source
# leaves out; its few C files are compiled directly.
if [[ ! -f "$prefix/.done/zlib" ]]; then
  echo "  zlib" >&2
  rm -rf "$work/zlib" && mkdir -p "$work/zlib" "$prefix/include" "$prefix/lib"
  cp "$zlib_src/zconf.h.in" "$work/zlib/zconf.h"
  objects=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -I"$work/zlib" -c "$zlib_src/$c.c" -o "$work/zlib/$c.o" >>"$log" 2>&1 || {
      tail -n 20 "$log" >&2
      exit 1
    }
    objects+=("$work/zlib/$c.o")
  done
  emar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$zlib_src/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
  touch "$prefix/.done/zlib"
fi

rm -rf "$work"
touch "$prefix/.built"
echo "$prefix"

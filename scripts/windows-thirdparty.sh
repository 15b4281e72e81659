#!/usr/bin/env bash
# Builds the libraries the Windows game links with, from Debian 12's own
# source packages, static, for x86_64-w64-mingw32 (posix threads): SDL2,
# FreeType (without zlib, bzip2, png, harfbuzz, brotli), SDL2_ttf, SDL2_mixer
# (WAV only) and GoogleTest for the unit tests.
#
# They are kept outside the source tree in a folder named after the source
# versions, so a second build finds them and builds nothing; a security
# update of one of them gives a new folder. Prints that folder.
#   GAME_THIRDPARTY_CACHE  as for scripts/debian-source.sh
#   JOBS                   parallel compile jobs (default: the number of cores)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../cmake/mingw-w64.cmake
cache=${GAME_THIRDPARTY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty}
export GAME_THIRDPARTY_CACHE=$cache
jobs=${JOBS:-$(nproc)}

mapfile -t sources < <("$here/debian-source.sh" libsdl2 freetype libsdl2-ttf libsdl2-mixer googletest)
declare -A src
key=""
for dir in "${sources[@]}"; do
  name=$(basename "$dir")
  src[${name%%-[0-9]*}]=$dir
  key+=${key:+_}$name
done
# Bumped when the way the libraries are built changes.
recipe=1
prefix=$cache/windows/r$recipe-$key
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$prefix"

# build NAME SOURCE-DIR CMAKE-OPTION...
build() {
  local name=$1 source=$2
  shift 2
  local stamp=$prefix/.built-$name
  [[ -f $stamp ]] && return 0
  local dir=$cache/windows/build/$name
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  echo "-- building $name for Windows" >&2
  cmake -S "$source" -B "$dir" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGAME_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir.log" 2>&1 ||
    { tail -n 40 "$dir.log" >&2; exit 1; }
  { nice -n 5 cmake --build "$dir" -j "$jobs" && cmake --install "$dir"; } >>"$dir.log" 2>&1 ||
    { tail -n 40 "$dir.log" >&2; exit 1; }
  rm -rf "$dir" "$dir.log"
  touch "$stamp"
}

build sdl2 "${src[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype "${src[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "${src[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build sdl2_mixer "${src[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
  -DSDL2MIXER_WAVE=ON
build googletest "${src[googletest]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

rm -rf "$cache/windows/build"
touch "$prefix/.complete"
echo "$prefix"

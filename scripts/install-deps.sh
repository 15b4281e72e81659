#!/usr/bin/env bash
# Installs the Debian 12 packages this game needs, and only those missing.
# Usage: scripts/install-deps.sh [run|test] [web] [windows]
#   run   what building and playing the game needs (default)
#   test  that, plus what the test suite, the sanitizer build, the fuzzer,
#         the benchmarks and the end-to-end tests under Xvfb need
#   web   also what the browser build and its tests need (scripts/build-web.sh)
#   windows  what cross-building the Windows game and testing it under Wine
#            need (scripts/build-windows.sh); may follow test
set -euo pipefail

build_pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  fonts-liberation2 zlib1g-dev zenity
)
test_pkgs=(
  clang-14 libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils uidmap
  openbox metacity icewm xfwm4 dbus-x11  # the window managers the end-to-end tests run under
)

want=("${build_pkgs[@]}")
if [[ "${1:-run}" == test ]]; then
  want+=("${test_pkgs[@]}")
fi
# --- web: the browser build and its tests in headless Chromium ---
web_pkgs=(emscripten clang-14 nodejs chromium fonts-liberation2 dpkg-dev)
if [[ " $* " == *" web "* ]]; then
  want+=("${web_pkgs[@]}")
  command -v npm >/dev/null || want+=(npm)  # some builds of nodejs bring their own
fi
# --- end web ---
# ---- windows: cross compiler, Debian source fetching, Wine, packaging ----
windows_pkgs=(
  g++-mingw-w64-x86-64-posix dpkg-dev ca-certificates wine wine64 zip nsis
  fonts-liberation2 xvfb xauth xdotool x11-utils imagemagick openbox
)
if [[ " $* " == *" windows "* ]]; then
  want+=("${windows_pkgs[@]}")
fi
# ---- end windows ----

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

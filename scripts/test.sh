#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build,
# then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzzers run for a bounded time; then
# the Windows game under Wine, and the web page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# ---- windows: the game cross-built for 64-bit Windows, tested under Wine ----
echo "== windows build"
scripts/build-windows.sh
echo "== windows tests"
ctest --preset windows -j "$jobs"
# ---- end windows ----

# --- web: the page built for browsers, played in headless Chromium ---
scripts/test-web.sh
# --- end web ---

#!/usr/bin/env bash
# Figures of the web build: the engine scene built for WebAssembly and run
# under node against the native build in the same run (time per frame at 10
# and 100 sprites, the ratio; both must draw the same last frame), the page's
# size compressed, and its first frame and steps per second in headless
# Chromium (tests/web/measure.mjs).
# Usage: scripts/bench-web.sh [FRAMES]   (default 300)
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-300}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
scripts/build-web.sh scene >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target scene >/dev/null

native=build/release/bench/scene
wasm=build/web-build/bench/scene.js
per_frame() { sed -n 's/^game: .* \([0-9]*\) ns\/frame$/\1/p'; }
check_line() { grep '^game check:'; }
printf "%-8s %14s %14s %8s\n" sprites "native ns/frame" "wasm ns/frame" ratio
status=0
for sprites in 10 100; do
  n_out=$("$native" --frames "$frames" --sprites "$sprites")
  # node's own fetch cannot read a file path; the runtime then reads it directly.
  w_out=$(node --no-experimental-fetch "$wasm" --frames "$frames" --sprites "$sprites")
  if [[ "$(check_line <<<"$n_out")" != "$(check_line <<<"$w_out")" ]]; then
    echo "sprites $sprites: the two builds drew different frames:" >&2
    check_line <<<"$n_out" >&2
    check_line <<<"$w_out" >&2
    status=1
  fi
  n=$(per_frame <<<"$n_out")
  w=$(per_frame <<<"$w_out")
  printf "%-8s %14s %14s %8s\n" "$sprites" "$n" "$w" "$(awk -v a="$w" -v b="$n" 'BEGIN { printf "%.2f", a / b }')"
done

echo "page size (gzip -9 of each file):"
total=0
for f in build/web/*.* build/web/fonts/* build/web/icons/*; do
  size=$(gzip -9 -c "$f" | wc -c)
  total=$((total + size))
  printf "  %-40s %9d -> %9d\n" "${f#build/web/}" "$(stat -c %s "$f")" "$size"
done
printf "  %-40s %22d bytes\n" total "$total"

if [[ -d tests/web/node_modules/puppeteer-core ]]; then
  node tests/web/measure.mjs build/web
else
  echo "(tests/web/node_modules missing: run scripts/test-web.sh once for the page's figures)"
fi
exit "$status"

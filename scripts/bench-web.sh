#!/usr/bin/env bash
# The engine scene built for WebAssembly and run under node, against the
# native build, in one run: time per frame at 10 and 100 sprites and the
# ratio. Both must draw the same last frame (the check lines must match).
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
exit "$status"

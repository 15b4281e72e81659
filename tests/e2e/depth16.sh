#!/usr/bin/env bash
# On a 16-bit screen, whose pixels are not laid out as the game's, the game
# still draws: the start screen comes up, and "Quit" ends it with exit code 1.
set -euo pipefail
E2E_SCREEN=1280x1024x16
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1

start_game "$game"
wait_start_screen
grep -q 'cannot draw' "$shot_dir/stderr" && fail "$(cat "$shot_dir/stderr")"

quit_game
echo "depth16: ok"

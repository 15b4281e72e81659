#!/usr/bin/env bash
# Challenge in a real X server: `game --challenge`, "Load Game" with a level
# of one soldier, shots at a spot on its path in bursts with a reload after
# each, until the level is cleared; the best score kept in scores.txt under
# the level's SHA-256; Esc from the results back to the start screen; "Quit".
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"
command -v sha256sum >/dev/null || fail "sha256sum is not installed"

start_game "$game" --challenge
level="$shot_dir/challenge.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"
scores="$shot_dir/data/game/scores.txt"

wait_start_screen
choose_in_dialog "$level"
poll 20 dialog_gone || fail "the dialog did not close"

poll 20 walker_shown || fail "the walker did not appear"
read -r _ _ y < <(walker_vest)

# Bursts at one spot on its path: six rounds go in about a second and a
# half, the clicks after that are dry, then a right click reloads. The
# walker crosses the middle every two seconds; the clock gives 20.3 s.
cleared() { [[ -s $scores ]]; }
for burst in $(seq 1 10); do
  xdotool mousemove --window "$main" 400 "$y" click --repeat 36 --delay 50 1
  xdotool click 3
  if poll 1 cleared; then break; fi
done
poll 5 cleared || fail "no best score was kept: the level was not cleared ($(tail -3 "$shot_dir/stderr"))"

key=$(sha256sum "$level" | cut -c1-64)
grep -Eq "^$key [1-9][0-9]*\$" "$scores" || fail "scores.txt does not hold the level's best: $(cat "$scores")"

# The results take Esc: back to the start screen.
xdotool key --clearmodifiers Escape
poll 10 start_screen_shown || fail "Esc on the results did not bring back the start screen"

quit_game
echo "challenge: ok"

#!/usr/bin/env bash
# Challenge on Windows, under Wine in a real X server: `game.exe --challenge`,
# "Load Game" with a level of one soldier typed into the Windows open dialog,
# shots at a spot on its path in bursts with a right-click reload after each,
# until the level is cleared and its best score is kept in scores.txt under
# the level's SHA-256; Esc from the results back to the start screen; "Quit".
# Usage: challenge.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 wine_run=$3 prefix=$4

source "$(dirname "$0")/lib/wine.sh"

# The game keeps its files in the Wine user's application data: a best score
# from an earlier run must not count.
scores_files() { find "$prefix/drive_c/users" -path '*/game/scores.txt' 2>/dev/null; }
scores_files | while read -r f; do rm -f "$f"; done

level="$shot_dir/challenge.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n300\r\n380\r\n300\r\n' >"$level"

"$wine_run" "$prefix" "$game" --challenge 2>"$shot_dir/stderr" &
game_pid=$!
wait_start_screen

choose_in_dialog "$level"
one_on() { (( $(walkers) == 1 )); }
poll 20 one_on || fail "the soldier did not come on"

# Alone, the soldier walks the whole playfield to and fro: it passes the
# middle every two seconds or so. Six rounds go in a second and a half of
# clicks, the rest are dry; the right click reloads.
scores=""
cleared() { scores=$(scores_files | head -n 1) && [[ -n $scores && -s $scores ]]; }
xdotool mousemove --window "$main" 280 $(( vest_top + 2 ))
sleep 0.3
xdotool mousemove --window "$main" 300 $(( vest_top + 12 ))
for burst in $(seq 1 12); do
  xdotool click --repeat 36 --delay 50 1
  xdotool click 3
  if poll 1 cleared; then break; fi
done
poll 5 cleared || fail "no best score was kept: the level was not cleared"
key=$(sha256sum "$level" | cut -c1-64)
grep -Eq "^$key [1-9][0-9]*"$'\r'"?\$" "$scores" || fail "scores.txt does not hold the level's best: $(cat "$scores")"

xdotool key --clearmodifiers Escape
poll 10 start_screen_shown || fail "Esc on the results did not bring back the start screen"

quit_game
echo "windows challenge: ok"

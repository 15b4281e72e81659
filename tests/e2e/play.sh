#!/usr/bin/env bash
# A player's game in a real X server with the real file dialog: the start
# screen, "Load Game", a level typed into the dialog, a walker shot, Alt+M
# back to the start screen, and "Quit" with exit code 1.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"

start_game "$game"
level="$shot_dir/one walker.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"

wait_start_screen

choose_in_dialog "$level"
poll 20 dialog_gone || fail "the dialog did not close"

poll 20 walker_shown || fail "the walker did not appear"

# Shots at one spot on its path, twenty a second, until it walks into one: it
# crosses the middle of the playfield every two seconds, and no screenshot
# has to keep up with it (a hit walker stops and vanishes a second later).
read -r _ _ y < <(walker_vest)
walker_gone() { read -r n _ _ < <(walker_vest) && (( n == 0 )); }
hit=0
for round in 1 2 3 4 5; do
  xdotool mousemove --window "$main" 400 "$y" click --repeat 60 --delay 50 1
  if poll 3 walker_gone; then hit=1; break; fi
done
(( hit )) || fail "could not hit the walker"

# Alt+M: back to the start screen. The keyboard is the game's since the
# dialog closed: no click or focus first.
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M did not bring back the start screen"

quit_game
echo "play: ok"

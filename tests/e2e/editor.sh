#!/usr/bin/env bash
# A level author's first level in a real X server: `game --edit` on a file
# that does not exist yet, two soldiers placed by clicks, one dragged, Ctrl+S;
# then levelcheck reads the two records where the editor showed them, and Esc
# leaves the game.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
levelcheck="$2/tools/levelcheck/levelcheck"
[[ -x $levelcheck ]] || fail "levelcheck is not built ($levelcheck)"

shot_dir=$(mktemp -d)
level="$shot_dir/my level.csh"
SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" --edit "$level" 2>"$shot_dir/stderr" &
game_pid=$!

# The editor: its side panel (dark blue-grey) right of the 800 by 600 landscape.
shot="$shot_dir/editor.png"
editor_up() {
  [[ -n $(top_window) ]] || return 1
  screenshot "$shot" 2>/dev/null || return 1
  [[ $(pixel "$shot" 1000 580) == 181C24 ]]
}
poll 20 editor_up || fail "no editor"
editor=$(top_window)
[[ -e $level ]] && fail "the file exists before the first save"

# Two clicks on empty ground: soldiers at (click - 50) in slots 0 and 1.
click_at "$editor" 300 450
sleep 0.3
click_at "$editor" 600 450
sleep 0.3

# Drag the second by (+40, +20).
xdotool mousemove --window "$editor" 610 470
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$editor" $((610 + 10 * step)) $((470 + 5 * step))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3

xdotool windowfocus "$editor" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
saved() { [[ -s $level ]]; }
poll 10 saved || fail "Ctrl+S wrote no file"

json=$("$levelcheck" --json "$level") || fail "levelcheck failed: $json"
echo "$json" | grep -q '"last_index":1,' || fail "LastIndex is not 1: $json"
echo "$json" | grep -q '"index":0,"line":2,"name":"Menr","name_length":4,"x":250,"y":400,"delay":1000,' ||
  fail "slot 0 is not the first click's soldier: $json"
echo "$json" | grep -q '"index":1,"line":6,"name":"Menr","name_length":4,"x":590,"y":420,"delay":1000,' ||
  fail "slot 1 is not the dragged soldier: $json"
[[ $(grep -c $'\r$' "$level") == 9 ]] || fail "the lines do not end with CR LF"

# Nothing left unsaved: Esc leaves at once, and the game ends.
xdotool key --clearmodifiers Escape
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"
echo "editor: ok"

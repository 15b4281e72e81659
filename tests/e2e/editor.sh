#!/usr/bin/env bash
# A level author's first level in a real X server: `game --edit` on a file
# that does not exist yet, two soldiers placed by clicks, one dragged, Ctrl+S;
# then levelcheck reads the two records where the editor showed them; Enter
# tests the level in the game, Esc comes back and Esc again leaves the game.
# Then the editor opened from the start screen, whose Back shows it again.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
levelcheck="$2/tools/levelcheck/levelcheck"
[[ -x $levelcheck ]] || fail "levelcheck is not built ($levelcheck)"

shot_dir=$(mktemp -d)
level="$shot_dir/my level.csh"
XDG_DATA_HOME="$shot_dir/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" --edit "$level" 2>"$shot_dir/stderr" &
game_pid=$!

# The editor: its side panel (dark blue-grey) right of the 800 by 600 landscape.
shot="$shot_dir/editor.png"
editor_up() {
  screenshot "$shot" 2>/dev/null || return 1
  [[ $(pixel "$shot" 1000 580) == 181C24 ]]
}
poll 20 editor_up || fail "no editor"
editor=$(game_window)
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

# Enter plays the level in the game: the playfield, and its two soldiers
# once their second is up. Red vest pixels in their band (y 400 to 520):
vest() {
  import -window "$editor" -crop 800x120+0+400 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++} END {print n + 0}'
}
xdotool key --clearmodifiers Return
poll 10 playfield_shown || fail "Test did not show the playfield"
soldiers() { (( $(vest) > 60 )); }
poll 10 soldiers || fail "Test showed no soldiers"
# Esc comes back to the editor.
xdotool key --clearmodifiers Escape
poll 10 editor_up || fail "Esc after Test did not bring back the editor"

# Nothing left unsaved: Esc leaves at once, and the game ends.
xdotool key --clearmodifiers Escape
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"

# ---- The editor opened from the start screen: Back shows it again ----
# The file dialog answers at once with the level saved above.
mkdir "$shot_dir/bin"
printf '#!/bin/sh\necho "%s"\n' "$level" >"$shot_dir/bin/zenity"
chmod +x "$shot_dir/bin/zenity"
PATH="$shot_dir/bin:$PATH" start_game "$game"
wait_start_screen
# "Option", then its "Edit a level" row.
press_button option
sleep 0.5
click_at "$window" 290 293
poll 20 editor_up || fail "\"Edit a level\" showed no editor"
xdotool key --clearmodifiers Escape
poll 10 start_screen_shown || fail "Back from the editor did not show the start screen"
# The options' "Back" row, then "Quit".
click_at "$window" 264 327
sleep 0.5
quit_game
echo "editor: ok"

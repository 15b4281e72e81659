#!/usr/bin/env bash
# Cancelling the real file dialog loads nothing: a level is loaded and its
# soldier walks; the file is then changed to put a soldier in the sky; "Load
# Game" again, Escape in the dialog, and the playfield comes back as it was:
# the first soldier walks on and nobody appears in the sky.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"

start_game "$game"
level="$shot_dir/cancel.csh"
# Record 0 is empty, so the one soldier is record 1's, which waits for its delay.
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"

wait_start_screen

# vest TOP: the red vest pixels in the 100-row band from TOP down, where a
# soldier standing at that Y shows. Prints the count.
vest() {
  import -window "$main" -crop "800x100+0+$1" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++} END {print n + 0}'
}
on_the_grass() { (( $(vest 400) > 30 )); }

choose_in_dialog "$level"
poll 20 dialog_gone || fail "the dialog did not close"
poll 20 on_the_grass || fail "the soldier did not appear"

# Back to the start screen (the keyboard is the game's since the dialog
# closed); the level file now puts a soldier in the sky.
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M did not bring back the start screen"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n150\r\n100\r\n' >"$level"

open_dialog
xdotool key Escape
poll 20 dialog_gone || fail "Escape did not close the dialog"
poll 10 playfield_shown || fail "the playfield did not come back after the cancel"

# Ten looks over more than two seconds (the sky soldier would show after a
# tenth of one): nobody in the sky, and the first soldier walks on.
for look in $(seq 1 10); do
  if (( $(vest 150) > 0 )); then
    screenshot "$shot_dir/sky.png" "$main"
    fail "the cancel loaded the level again: a soldier in the sky"
  fi
  sleep 0.2
done
poll 5 on_the_grass || fail "the first soldier is gone after the cancel"

# Again without a click: the keyboard came back after the cancel.
xdotool key --clearmodifiers alt+F4
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"
echo "cancel: ok"

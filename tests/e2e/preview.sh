#!/usr/bin/env bash
# The editor's preview shows what the game does, under a window manager
# (openbox unless E2E_WM names another): a level of two soldiers that come on
# 0.8 s apart and then walk in step has them as far apart in the game as the
# preview shows them before their first turn, within three 5-pixel steps: the
# game's timers run on the real clock, and on a busy machine the second
# soldier's timer can fire a frame or two late (the fault this guards against
# put them 35 to 47 pixels off).
set -euo pipefail
export E2E_WM=${E2E_WM:-openbox}
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1

shot_dir=$(mktemp -d)
level="$shot_dir/two in step.csh"
# Record 0 is empty (its soldier would start early); records 1 and 2 stand
# at the same place and come on after 0.3 s and 1.1 s.
printf '2\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\nMenr\r\n60\r\n400\r\n1100\r\n' >"$level"
XDG_DATA_HOME="$shot_dir/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" --edit "$level" \
  2>"$shot_dir/stderr" &
game_pid=$!

# The editor: its side panel (dark blue-grey) right of the landscape.
editor_up() {
  screenshot "$shot_dir/editor.png" 2>/dev/null || return 1
  [[ $(pixel "$shot_dir/editor.png" 1000 580) == 181C24 ]]
}
poll 20 editor_up || fail "no editor"
window=$(( $(game_window) ))

# gap FILE: how far apart the two soldiers' red vests stand in the band where
# they walk (y 400 to 500 of the playfield); prints nothing unless there are
# two, each clearly seen.
gap() {
  convert "$1" -crop 800x100+0+400 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {count[$1]++}
      END {
        n = 0; last = -100
        for (x = 0; x < 800; x++) if (count[x]) {
          if (x - last > 20) n++
          sum[n] += x * count[x]; weight[n] += count[x]; last = x
        }
        if (n == 2 && weight[1] > 30 && weight[2] > 30) printf "%d\n", sum[2] / weight[2] - sum[1] / weight[1] + 0.5
      }'
}

# The preview 1.5 s after the level is placed, when both walk and before the
# first reaches the turn at X 580 (after 2.03 s): a click on the timeline
# (x 16 to 784 for 0 to 11.1 s, y 624 to 648).
# two_shown FILE: takes a screenshot into FILE; true when it shows both
# soldiers, with their spacing in `spacing`.
two_shown() {
  screenshot "$1" || return 1
  spacing=$(gap "$1")
  [[ -n $spacing ]]
}
click_at "$window" 121 636
poll 10 two_shown "$shot_dir/preview.png" || fail "the preview does not show the two soldiers"
preview_gap=$spacing
(( preview_gap > 200 )) || fail "the preview shows them $preview_gap pixels apart"

# Esc back to editing, Enter plays the level in the game. The first look
# that shows both soldiers comes well before the first turn (each turn
# changes the spacing a little): the spacing at which the second comes on.
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool key --clearmodifiers Return
poll 10 playfield_shown || fail "Test did not show the playfield"
poll 10 two_shown "$shot_dir/game.png" || fail "the game did not show the two soldiers"
game_gap=$spacing
(( game_gap - preview_gap <= 15 && preview_gap - game_gap <= 15 )) ||
  fail "the soldiers stand $game_gap pixels apart in the game, $preview_gap in the preview"

kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
echo "preview: ok ($game_gap pixels apart, $preview_gap in the preview)"

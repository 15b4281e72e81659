#!/usr/bin/env bash
# The error report on Windows, under Wine in a real X server: a level naming a
# missing picture gives the system's message box over the game, whose
# playfield stays painted behind it; closed with Enter, the box gives the
# keyboard back to the game at once: Alt+M, with no click, shows the start
# screen.
# Usage: report.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 wine_run=$3 prefix=$4

source "$(dirname "$0")/lib/wine.sh"

# One soldier, then a picture the game does not have.
level="$shot_dir/missing picture.csh"
printf '1\r\nMenr\r\n40\r\n380\r\n500\r\nNope\r\n300\r\n380\r\n100\r\n' >"$level"

"$wine_run" "$prefix" "$game" 2>"$shot_dir/stderr" &
game_pid=$!
wait_start_screen

choose_in_dialog "$level"

# The report: a window of the game's title, smaller than the game's.
report_box() {
  local id w
  for id in $(xdotool search --onlyvisible --name '^Game$' 2>/dev/null); do
    w=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {print $2}')
    if (( ${w:-0} > 0 && ${w:-0} < 800 )); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
box=""
report_up() { box=$(report_box); }
poll 30 report_up || fail "no report box"
grep -q "Image 'Nope' not found." "$shot_dir/stderr" || fail "no line on stderr"
poll 10 playfield_shown || fail "the playfield is not painted behind the report"

# A player's Enter goes to the box in front; it closes, and the game has the
# keyboard again. (A window manager gives the box the keyboard; without one,
# a click on it would.)
sleep 1
wm_up || xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
box_gone() { ! report_box >/dev/null && sleep 0.3 && ! report_box >/dev/null; }
poll 20 box_gone || fail "Enter did not close the report"
poll 10 playfield_shown || fail "the playfield did not show after the report"
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M after the report did not bring back the start screen"

quit_game
echo "windows report: ok"

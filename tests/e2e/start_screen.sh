#!/usr/bin/env bash
# The start screen's presses in a real X server:
#   - a press on the credits (whose top row lies over the bottom of "Quit")
#     does nothing;
#   - "Load Game" pressed within a second of "New Game" shows the dialog;
#   - "New Game" pressed within a second of "Load Game" starts the first
#     level without it.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"

start_game "$game"
wait_start_screen
running() { kill -0 "$game_pid" 2>/dev/null; }

# ---- The credits: from (328, 440) down, the top row over the bottom of "Quit" ----
for spot in "380 440" "340 445" "400 470" "360 500"; do
  click_at "$start_screen" $spot
  sleep 0.3
  running || { wait_exit 1; fail "a press at $spot on the credits ended the game with exit code $exit_code"; }
done
sleep 1.5
start_screen_shown || fail "a press on the credits changed the screen"
dialog_up && fail "a press on the credits opened the dialog"

# ---- "New Game", then "Load Game" half a second later: the dialog ----
# two_presses NAME1 NAME2: presses two buttons of the start screen in one go,
# well within a second even on a busy machine.
two_presses() {
  local x1 y1 x2 y2
  read -r x1 y1 < <(button_middle "$1")
  read -r x2 y2 < <(button_middle "$2")
  xdotool mousemove --window "$start_screen" $(( x1 - 30 )) "$y1"
  sleep 0.2
  xdotool mousemove --window "$start_screen" "$x1" "$y1" click 1 \
    mousemove --window "$start_screen" "$x2" "$y2" click 1
}
two_presses new load
poll 10 dialog_up || fail "Load Game after New Game showed no dialog"
focus_dialog
xdotool key Escape
poll 10 dialog_gone || fail "the dialog did not close"
poll 10 playfield_shown || fail "the playfield did not come to the front"

# Red vest pixels where the first level's walkers stand (y 380, 100 high).
vest_pixels() {
  import -window "$main" -crop 800x100+0+380 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++} END {print n + 0}'
}
(( $(vest_pixels) == 0 )) || fail "walkers after a cancelled dialog"

# ---- Back to the start screen; "Load Game", then "New Game": no dialog ----
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M did not bring back the start screen"
two_presses load new
poll 10 playfield_shown || fail "New Game after Load Game did not show the playfield"
walker_shown() { (( $(vest_pixels) > 30 )); }
poll 10 walker_shown || fail "New Game after Load Game placed no walker"
dialog_up && fail "New Game after Load Game showed the dialog"

kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
echo "start_screen: ok"

#!/usr/bin/env bash
# The running game, covered by another program's window, comes to the front
# when `activate` sends it the activation message; under a window manager,
# minimised, it comes back and to the front.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
activate=$2/tools/activate/activate
[[ -x $activate ]] || fail "build the activate tool first"

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
start_game "$game"
wait_start_screen

game_in_front() { [[ $(front_window) == "$window" ]]; }
poll 20 game_in_front || fail "the game is not in front to begin with"

# Another program's window covers the game.
zenity --info --text "covering the game" 2>/dev/null &
cover_pid=$!
covered() { ! game_in_front; }
poll 20 covered || fail "the other window did not cover the game"

"$activate" || fail "activate could not reach the game"
poll 10 game_in_front || fail "the game did not come to the front"
kill "$cover_pid" 2>/dev/null || true

# A message with another number changes nothing.
zenity --info --text "covering the game again" 2>/dev/null &
cover_pid=$!
poll 20 covered || fail "the other window did not cover the game"
"$activate" 1427 || fail "activate could not reach the game"
sleep 0.5
covered || fail "message 1427 brought the game to the front"
kill "$cover_pid" 2>/dev/null || true

# Minimised (a window manager does that), it is restored and in front again,
# still showing the start screen.
if wm_up; then
  xdotool windowminimize "$window"
  minimised() { [[ $(xprop -id "$window" WM_STATE 2>/dev/null) == *Iconic* ]]; }
  poll 10 minimised || fail "the game did not minimise"
  "$activate" || fail "activate could not reach the minimised game"
  poll 10 game_in_front || fail "the minimised game did not come back to the front"
  poll 10 start_screen_shown || fail "the restored game does not show the start screen"
fi

kill -TERM "$game_pid"
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
[[ -z $(ls -A "$XDG_RUNTIME_DIR/game" 2>/dev/null) ]] || fail "the endpoint was left behind"
echo "activate: ok"

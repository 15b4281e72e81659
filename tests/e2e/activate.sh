#!/usr/bin/env bash
# The running game, covered by another program's window, comes to the front
# when `activate` sends it the activation message.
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
poll 20 bash -c "source $(dirname "$0")/lib/x.sh; [[ \$(game_windows | wc -l) -ge 2 ]]" || fail "no windows"

# The front window of the whole screen, whoever it belongs to.
front_window() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done | sed -n 1p
}
game_in_front() { game_windows | grep -qx "$(front_window)"; }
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

kill -TERM "$game_pid"
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
[[ -z $(ls -A "$XDG_RUNTIME_DIR/game" 2>/dev/null) ]] || fail "the endpoint was left behind"
echo "activate: ok"

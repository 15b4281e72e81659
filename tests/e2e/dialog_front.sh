#!/usr/bin/env bash
# The open dialog stays in front of the game, with a window manager (openbox)
# running: it belongs to the game's window, so bringing the game to the front
# with `activate`, or a click on the game's window, leaves it on top.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
activate=$2/tools/activate/activate
[[ -x $activate ]] || fail "build the activate tool first"
command -v openbox >/dev/null || fail "openbox is not installed"
command -v zenity >/dev/null || fail "zenity is not installed"

work=$(mktemp -d)
game_pid= wm_pid=
trap '[[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null; [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null; rm -rf "$work"' EXIT
openbox >/dev/null 2>&1 &
wm_pid=$!
poll 20 wm_up || fail "openbox did not start"

export XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
start_game "$game"

wait_start_screen

# "Load Game"; the dialog a second later.
press_button load
poll 20 dialog_up || fail "no file dialog"
dialog=$(dialog_windows | tail -n 1)

# It belongs to a window of the game.
owned() {
  local owner
  owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xdotool search --name '^Game$' | grep -qx "$((owner))"
}
poll 5 owned || fail "the dialog does not belong to the game's window"
dialog_on_top() { [[ $(front_window) == "$dialog" ]]; }
poll 5 dialog_on_top || fail "the dialog is not on top to begin with"

# The activation message brings the game to the front: the dialog with it.
"$activate" || fail "activate could not reach the game"
# The manager restacks a moment later, later still on a busy machine.
sleep 1
poll 5 dialog_on_top || fail "after the activation message the dialog is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
dialog_up || fail "the dialog went away"

# A click on the game's window, away from the dialog.
xdotool mousemove 5 5 click 1
sleep 1
poll 5 dialog_on_top || fail "after a click on the game the dialog is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"

# Cancelled, the game goes on; it ends in order.
timeout 5 xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key Escape
poll 10 dialog_gone || fail "the dialog did not close"
kill -0 "$game_pid" || fail "the game ended"
kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
game_pid=
echo "dialog_front: ok"

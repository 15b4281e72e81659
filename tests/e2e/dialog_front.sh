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
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 20 wm_up || fail "openbox did not start"

export XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
start_game "$game"

# Under a window manager the game's windows are not children of the root
# window: they are found by name, and the stacking order from the manager.
visible_game_windows() { xdotool search --onlyvisible --name '^Game$' 2>/dev/null || true; }
poll 20 bash -c "[[ \$(xdotool search --onlyvisible --name '^Game\$' 2>/dev/null | wc -l) -ge 1 ]]" ||
  fail "no game window"
# The top of the manager's stacking order, as a number.
top_client() {
  local top
  top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tail -n 1 | tr -d ' ')
  echo $((top))
}
sleep 1.5  # the start screen comes up a moment after the playfield

# "Load Game" (221,128 321x81); the dialog a second later.
xdotool mousemove 350 160
sleep 0.2
xdotool mousemove 380 170 click 1
dialog_up() { xdotool search --onlyvisible --class zenity >/dev/null 2>&1; }
poll 20 dialog_up || fail "no file dialog"
dialog=$(xdotool search --onlyvisible --class zenity | tail -n 1)

# It belongs to a window of the game.
owned() {
  local owner
  owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xdotool search --name '^Game$' | grep -qx "$((owner))"
}
poll 5 owned || fail "the dialog does not belong to the game's window"
dialog_on_top() { [[ $(top_client) == "$dialog" ]]; }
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
dialog_gone() { ! dialog_up; }
poll 10 dialog_gone || fail "the dialog did not close"
kill -0 "$game_pid" || fail "the game ended"
kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGTERM, not 0"
game_pid=
echo "dialog_front: ok"

#!/usr/bin/env bash
# The Windows game under Wine in a real X server: the start screen with its
# four buttons and the credits, the minimised game brought back by
# activate.exe, and "Quit" with exit code 1.
# Usage: play.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 activate=$2 wine_run=$3 prefix=$4
command -v openbox >/dev/null || fail "openbox is not installed"

# Beside the Wine folder, not in /tmp: the dialog looks through every folder
# of a typed path, and /tmp may hold thousands of entries.
shot_dir=$(mktemp -d "$(dirname "$prefix")/e2e.XXXXXX")
# However the test ends, nothing of it stays: the game, Wine's server for
# the folder, the window manager, the files.
wm_pid=""
cleanup() {
  local status=$?
  if [[ -n $wm_pid ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  WINEPREFIX=$(cd "$prefix" && pwd) wineserver -k 2>/dev/null || true
  rm -rf "$shot_dir"
  exit "$status"
}
trap cleanup EXIT

# Wine hears a null sound device (see the runner): the sound is mixed and dropped.
"$wine_run" "$prefix" "$game" 2>"$shot_dir/stderr" &
game_pid=$!

wait_start_screen
# Each button shows its picture (many colours where the form is black), and
# the credits stand below them: lettering on black.
start_screen_drawn() {
  screenshot "$shot_dir/start.png" "$start_screen" || return 1
  local top colours ink
  for top in 16 128 248 360; do
    colours=$(convert "$shot_dir/start.png" -crop "300x70+230+$((top + 5))" +repage -unique-colors txt:- | wc -l)
    (( colours > 4 )) || { why="no button at y $top"; return 1; }
  done
  ink=$(convert "$shot_dir/start.png" -crop 300x140+240+440 +repage -threshold 10% -format '%[fx:mean*w*h]' info:)
  (( ${ink%.*} > 50 )) || { why="no credits on the start screen"; return 1; }
}
why="no picture"
poll 20 start_screen_drawn || fail "$why"

# Minimised, the game comes back with activate.exe. Minimising takes a window
# manager; it joins only now (the game is played as on Linux without one).
# It wraps the windows in frames: from now on they are found by title.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
visible_game_windows() { xdotool search --onlyvisible --name '^Game$' 2>/dev/null || true; }
managed() { xprop -id "$start_screen" WM_STATE 2>/dev/null | grep -q 'window state'; }
poll 10 managed || fail "the window manager did not start"
for w in $(visible_game_windows); do xdotool windowminimize "$w"; done
minimised() { [[ -z $(visible_game_windows) ]]; }
poll 10 minimised || fail "the game could not be minimised"
sleep 1  # the game hears of it through Wine, a moment later
"$wine_run" "$prefix" "$activate" || fail "activate.exe could not reach the game"
back() { [[ -n $(visible_game_windows) ]]; }
poll 10 back || fail "activate.exe did not bring the game back"
# "Quit" on whatever came back in front: only the start screen ends the game
# with exit code 1 there.
# A click on an inactive window may only make it active, as on Windows.
sleep 1
for attempt in 1 2 3; do
  # On the screen: both windows cover it from its corner, the front one takes it.
  xdotool mousemove 350 390
  sleep 0.2
  xdotool mousemove 380 400 click 1
  poll 3 bash -c "! kill -0 $game_pid 2>/dev/null" && break
done
wait_exit 30
[[ $exit_code == 1 ]] || { cat "$shot_dir/stderr" >&2; fail "exit code $exit_code, not 1"; }
echo "windows start: ok"

#!/usr/bin/env bash
# The Windows game under Wine in a real X server: the start screen with its
# four buttons and the credits (drawn in the bundled font, as Wine has no
# Times New Roman), activate.exe finding the game's window, and "Load Game"
# opening the Windows open dialog.
# Usage: play.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 activate=$2 wine_run=$3 prefix=$4

# Beside the Wine folder, not in /tmp: the dialog looks through every folder
# of a typed path, and /tmp may hold thousands of entries.
shot_dir=$(mktemp -d "$(dirname "$prefix")/e2e.XXXXXX")
# Ends Wine's server for the folder, and every program of it.
stop_wine() {
  [[ -d $prefix ]] || return 0
  WINEPREFIX=$(cd "$prefix" && pwd) wineserver -k 2>/dev/null || true
  WINEPREFIX=$(cd "$prefix" && pwd) wineserver -w 2>/dev/null || true
}
# However the test ends, nothing of it stays: the game, Wine's server for
# the folder, the files.
cleanup() {
  local status=$?
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  stop_wine
  if (( status != 0 )) && [[ -s $shot_dir/stderr ]]; then
    echo "the game's stderr, last lines:" >&2
    grep -v 'dconf-WARNING\|^$' "$shot_dir/stderr" | tail -n 20 >&2 || true
  fi
  rm -rf "$shot_dir"
  exit "$status"
}
trap cleanup EXIT
# The game starts in a Wine session of its own, in this test's X server: one
# left from earlier programs of the folder (the unit tests') would have
# started its desktop without a display.
stop_wine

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

# activate.exe finds the game's window and posts it the activation message.
"$wine_run" "$prefix" "$activate" || fail "activate.exe could not reach the game"
# Another number reaches it too.
"$wine_run" "$prefix" "$activate" 1427 || fail "activate.exe could not post 1427"

# "Load Game", then a second later the Windows open dialog.
click_at "$start_screen" 380 170
# (The first dialog of a new Wine folder is slow to come.)
dialog_up() { xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }
poll 60 dialog_up || fail "no open dialog"
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""
stop_wine
# With no game running, activate.exe says so with exit code 1.
code=0
"$wine_run" "$prefix" "$activate" 2>/dev/null || code=$?
[[ $code == 1 ]] || fail "activate.exe without a game: exit code $code, not 1"
echo "windows start: ok"

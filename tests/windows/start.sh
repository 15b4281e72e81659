#!/usr/bin/env bash
# The Windows game under Wine in a real X server: the start screen with its
# four buttons and the credits (drawn in the bundled font, as Wine has no
# Times New Roman), activate.exe finding the game's window, and "Load Game"
# opening the Windows open dialog.
# Usage: start.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 activate=$2 wine_run=$3 prefix=$4

source "$(dirname "$0")/lib/wine.sh"

# Wine hears a null sound device (see the runner): the sound is mixed and dropped.
"$wine_run" "$prefix" "$game" 2>"$shot_dir/stderr" &
game_pid=$!

wait_start_screen
# Each button shows its picture (many colours where the form is black), and
# the credits stand below them: lettering on black.
start_screen_drawn() {
  screenshot "$shot_dir/start.png" "$start_screen" || return 1
  local name colours ink
  for name in new load option quit; do
    colours=$(convert "$shot_dir/start.png" -crop "$(button_crop "$name")" +repage -unique-colors txt:- | wc -l)
    (( colours > 4 )) || { why="no $name button"; return 1; }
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
press_button load
# (The first dialog of a new Wine folder is slow to come.)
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

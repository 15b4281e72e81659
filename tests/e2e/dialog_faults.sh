#!/usr/bin/env bash
# The file dialog program in a real X server:
#   - none on PATH: "Load Game" reports in a message box that zenity is to be
#     installed; once the box is closed the playfield shows, the game runs
#     on, and it ends in order on SIGTERM;
#   - one that hangs and ignores SIGTERM: SIGTERM to the game while it is
#     open ends the game at once with exit code 0, and the dialog with it.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
work=$(mktemp -d)
shot_dir=$work
game_pid=
trap '[[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/bin"

env PATH="$work/bin" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" 2>"$work/stderr" &
game_pid=$!

wait_start_screen

# "Load Game"; a second later, the report.
press_button load
reported() { grep -q "install zenity" "$work/stderr"; }
poll 20 reported || fail "no report: $(cat "$work/stderr")"
# The report's box is a window of its own, in front; Return closes it. (SDL
# shows it with zenity, or, as here where zenity is taken away, drawn with an
# X core font: where the X server has none, stderr is all that is left of it.)
# It shares the game's title; found among the top windows, as xdotool's
# search passes it over.
boxes() {
  xwininfo -root -children 2>/dev/null | awk '/"Game"/ {print $1}' | while read -r id; do
    if (( id != window )) && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then echo "$id"; fi
  done
}
box_up() { [[ -n $(boxes) ]]; }
box_gone() { ! box_up; }
if xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | grep -q .; then
  poll 10 box_up || fail "no report box, though the X server has the font to draw one"
  box=$(boxes | sed -n 1p)
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key --window "$box" Return
  poll 10 box_gone || fail "Return did not close the report box"
else
  echo "no X core font: the report is on stderr alone"
fi
poll 10 playfield_shown || fail "the playfield did not come to the front"

# The game runs on, with the keyboard: Alt+M brings back the start screen.
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M did not bring back the start screen"

kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"
[[ $(grep -c . "$work/stderr") == 1 ]] || fail "stderr: $(cat "$work/stderr")"

# ---- A dialog that hangs ----
mkdir "$work/hanging"
cat >"$work/hanging/zenity" <<SCRIPT
#!/bin/sh
echo \$\$ >"$work/dialog.pid"
trap '' TERM
exec /bin/sleep 60
SCRIPT
chmod +x "$work/hanging/zenity"
: >"$work/stderr"
env PATH="$work/hanging" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$game" 2>"$work/stderr" &
game_pid=$!
wait_start_screen
press_button load
dialog_running() { [[ -s "$work/dialog.pid" ]] && kill -0 "$(cat "$work/dialog.pid")" 2>/dev/null; }
poll 20 dialog_running || fail "the dialog did not start"
dialog_pid=$(cat "$work/dialog.pid")
kill -TERM "$game_pid"
wait_exit 5
[[ $exit_code == 0 ]] || fail "hanging dialog: exit code $exit_code, not 0"
if kill -0 "$dialog_pid" 2>/dev/null; then
  kill -KILL "$dialog_pid"
  fail "the dialog outlived the game"
fi
echo "dialog_faults: ok"

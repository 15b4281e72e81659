#!/usr/bin/env bash
# The error report in a real X server: a level naming a missing picture gives
# the report in a box of its own (zenity), beside the game's loop, which keeps
# running while it is open: SIGTERM then ends the game, with exit code 0, and
# the box with it.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
start_game "$game"
level="$shot_dir/missing picture.csh"
printf '1\r\nMenr\r\n40\r\n380\r\n500\r\nNope\r\n300\r\n380\r\n100\r\n' >"$level"
wait_start_screen

choose_in_dialog "$level"

# The report: a zenity box with the game's title and the message.
report_up() { pgrep -f -- "--text=Image 'Nope' not found." >/dev/null; }
poll 20 report_up || fail "no report box: $(grep -v dconf "$shot_dir/stderr")"
report_pid=$(pgrep -f -- "--text=Image 'Nope' not found." | head -n 1)
box_shown() { xdotool search --onlyvisible --pid "$report_pid" >/dev/null 2>&1; }
poll 20 box_shown || fail "the report box is not shown"
grep -q "Game: Image 'Nope' not found." "$shot_dir/stderr" || fail "no line on stderr"

# While it is open the game's loop runs: SIGTERM ends the game with the box
# still open (a loop that waited for the box would never see it), and the
# box goes with it.
kill -TERM "$game_pid"
wait_exit 10
[[ $exit_code == 0 ]] || fail "SIGTERM while the report is open: exit code $exit_code, not 0"
box_gone() { ! kill -0 "$report_pid" 2>/dev/null; }
poll 5 box_gone || fail "the report box outlived the game"
echo "report_box: ok"

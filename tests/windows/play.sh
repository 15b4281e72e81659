#!/usr/bin/env bash
# A player's game on Windows, under Wine in a real X server: "Load Game"
# cancelled and Alt+M at once, with no click; "Load Game", the path of a
# sample level typed into the Windows open dialog (as Wine shows a Linux
# path: Z:\...), its walkers coming on one after another, a shot that is
# heard and breaks a walker up, Alt+M back to the start screen, the game
# minimised (under a window manager) and brought back by activate.exe, and
# "Quit" with exit code 1.
# Usage: play.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 activate=$2 wine_run=$3 prefix=$4

source "$(dirname "$0")/lib/wine.sh"

# The first sample level: three walkers at y 380, coming on after 0.5, 2.5
# and 4 seconds.
level=$(dirname "$game")/assets/levels/level1.csh
[[ -f $level ]] || fail "no sample level beside the game"

# The sound goes to a file: SDL's disk driver writes what the game mixes,
# silence included, as 16-bit samples (zero is silence).
sound="$shot_dir/sound.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$(windows_path "$sound") \
  "$wine_run" "$prefix" "$game" 2>"$shot_dir/stderr" &
game_pid=$!

wait_start_screen

# Cancelled, the dialog gives the keyboard back to the game at once: Alt+M,
# with no click first, brings back the start screen.
open_dialog
xdotool key Escape
poll 20 dialog_gone || fail "Escape did not close the dialog"
poll 10 playfield_shown || fail "the playfield did not show after the cancel"
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M after the cancelled dialog did not bring back the start screen"

# The level.
choose_in_dialog "$level"

# The first walker comes on alone; the others follow it.
on=0
first_on() { on=$(walkers) && (( on >= 1 )); }
poll 20 first_on || fail "no walker came on"
(( on == 1 )) || fail "$on walkers came on at once"
more_on() { on=$(walkers) && (( on >= 2 )); }
poll 15 more_on || fail "the later walkers did not come on"

# Sound heard since byte OFFSET of the sound file: some sample far from zero.
heard_since() {
  tail -c +"$(( $1 + 1 ))" "$sound" | od -An -v -t d2 -w2 |
    awk '$1 > 500 || $1 < -500 {found = 1} END {exit !found}'
}
# The level's own sound is over first: a quiet stretch of half a second.
quiet() {
  local size
  size=$(stat -c %s "$sound")
  (( size > 44100 )) && ! heard_since $(( size - 44100 ))
}
poll 20 quiet || fail "the sound never went quiet"

# Shots at one spot on a walker's path, twenty a second, until it walks
# into them: the shots are heard, and a walker breaks up and is gone. The
# spot is where a walker was seen: walking to and fro together, each walker
# passes every point of its own stretch again within a few seconds (how far
# apart they walk, and so which points each one reaches, depends on when
# they came on). No screenshot has to keep up with the walkers.
hit=0
for round in 1 2 3 4 5 6 7 8 9 10; do
  # A look can fail while Wine redraws: then the round counts from 3 walkers
  # and aims at X 300.
  before=$(walkers) || before=3
  offset=$(stat -c %s "$sound")
  # The first walker in odd rounds, the last in even ones.
  spot=$(vests | awk -v last=$(( round % 2 == 0 )) '$1 > 400 {x = $2; if (!seen++ && !last) exit} END {print x}') || spot=""
  [[ -n $spot ]] || spot=300
  xdotool mousemove --window "$main" $(( spot - 20 )) $(( vest_top + 2 ))
  sleep 0.3
  xdotool mousemove --window "$main" "$spot" $(( vest_top + 12 ))
  sleep 0.2
  xdotool click --repeat 60 --delay 50 1
  shot_heard() { heard_since "$offset"; }
  poll 5 shot_heard || fail "the shot was not heard"
  fewer() { (( $(walkers) < before )); }
  if poll 3 fewer; then hit=1; break; fi
done
(( hit )) || fail "could not hit a walker"

# Alt+M: back to the start screen.
xdotool key --clearmodifiers alt+m
poll 10 start_screen_shown || fail "Alt+M did not bring back the start screen"

# Minimised (a window manager does that), the game comes back with
# activate.exe.
if wm_up; then
  xdotool windowminimize "$main"
  minimised() { [[ $(xprop -id "$main" WM_STATE 2>/dev/null) == *Iconic* ]]; }
  poll 10 minimised || fail "the game could not be minimised"
  sleep 1  # the game hears of it through Wine, a moment later
fi
"$wine_run" "$prefix" "$activate" || fail "activate.exe could not reach the game"
back() { [[ -n $(game_window) ]]; }
poll 10 back || fail "activate.exe did not bring the game back"
poll 10 start_screen_shown || fail "the start screen is not shown once back"

quit_game
echo "windows play: ok"

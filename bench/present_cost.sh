#!/usr/bin/env bash
# What presenting costs the game, next to the least an SDL program can do.
#
#   bench/present_cost.sh BUILD_DIR [SECONDS]
#
# In a 1920 by 1080 Xvfb: the real game plays the bundled level with ten
# walkers, with the playfield at 1:1 and fitted to the screen, on each
# presentation path (writing the window's pixels directly, and the renderer
# in OpenGL, here drawn in software); then
# the minimal presenter (min_present) runs, at 1:1 and stretched plainly to
# the fitted size. Each is measured for SECONDS
# (10 unless given) once running, and the runner prints the processor time
# of each, the game's as a ratio to the minimal presenter's, and steps (or
# frames) per second, median and range, counted by present_counter.so.
#
# Xvfb has no vertical blank to wait for, so presenting never blocks: the
# game keeps its 60 steps a second with its own frame timer, and the minimal
# presenter paces its frames the same way, waiting in SDL's event wait.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [SECONDS]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${PRESENT_COST_IN_X:-} ]]; then
  PRESENT_COST_IN_X=1 exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi
build=$(cd "$1" && pwd)
seconds=${2:-10}
game=$build/game
minimal=$build/bench/min_present
counter=$build/bench/present_counter.so
for f in "$game" "$minimal" "$counter"; do [[ -e $f ]] || { echo "missing: $f" >&2; exit 2; }; done
source "$here/../tests/e2e/lib/x.sh"

work=$(mktemp -d)
shot_dir=$work  # where the shared steps keep their screenshots
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
level=$(readlink -f "$build/assets/levels/level5.csh")
# The file dialog answers at once with the level.
mkdir "$work/bin"
printf '#!/bin/sh\necho "%s"\n' "$level" >"$work/bin/zenity"
chmod +x "$work/bin/zenity"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# measure NAME: processor time of $pid over $seconds, and the presents
# counted meanwhile; sets cpu_NAME (processor seconds per second), frame_NAME
# (processor milliseconds per present) and rate_NAME ("median M, range A to B").
measure() {
  local log=$work/presents-$1 before after t0 t1 w0 w1
  before=$(wc -l <"$log"); t0=$(cpu_ticks "$pid"); w0=$EPOCHREALTIME
  sleep "$seconds"
  after=$(wc -l <"$log"); t1=$(cpu_ticks "$pid"); w1=$EPOCHREALTIME
  local counts
  counts=$(sed -n "$((before + 1)),${after}p" "$log")
  printf -v "cpu_$1" '%s' "$(awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$ticks_per_second" \
    'BEGIN {printf "%.3f", (b - a) / hz / (w1 - w0)}')"
  printf -v "frame_$1" '%s' "$(echo "$counts" | awk -v a="$t0" -v b="$t1" -v hz="$ticks_per_second" \
    '{n += $1} END {if (n) printf "%.2f", (b - a) / hz * 1000 / n; else print "n/a"}')"
  printf -v "rate_$1" '%s' "$(echo "$counts" | sort -n |
    awk 'NF {v[++n] = $1} END {if (!n) {print "none"; exit}
         m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
         printf "median %g, range %d to %d over %d s", m, v[1], v[n], n}')"
}

# play NAME SIZE [PATH]: the game with the playfield size SIZE, presenting
# on PATH (GAME_PRESENT: direct, as it chooses under Xvfb, or renderer, the
# path a GPU takes), playing the level.
play() {
  local home=$work/data-$1
  mkdir -p "$home/game"
  printf 'playfield=%s\n' "$2" >"$home/game/settings.txt"
  : >"$work/presents-$1"
  env PATH="$work/bin:$PATH" XDG_DATA_HOME="$home" SDL_AUDIODRIVER=dummy LD_PRELOAD="$counter" \
    GAME_PRESENT="${3:-direct}" \
    PRESENT_COUNTER_LOG="$work/presents-$1" "$game" 2>"$work/stderr-$1" &
  pid=$!
  game_pid=$pid
  wait_start_screen
  click_at "$start_screen" 380 170  # "Load Game"
  # The level comes a second later; its last walker starts 6.2 s after that.
  sleep 8
  start_screen_shown && fail "the playfield is not in front"
  measure "$1"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

play one 1:1
play fit fit
play one_renderer 1:1 renderer
play fit_renderer fit renderer

# minimal NAME [fit]: the minimal presenter, measured once it runs.
minimal() {
  : >"$work/presents-$1"
  LD_PRELOAD="$counter" PRESENT_COUNTER_LOG="$work/presents-$1" \
    "$minimal" "$((seconds + 3))" ${2:-} >"$work/$1.out" &
  pid=$!
  sleep 2
  measure "$1"
  wait "$pid"
  pid=
}
minimal minimal
minimal minimal_fit fit

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}'; }
echo "screen 1920x1080 (Xvfb), $(sed -n 1p "$work/minimal.out" | sed 's/^min_present: //;s/, frame shown.*//'), ${seconds} s each"
line() { printf '%-34s processor %s s per s, %s ms per frame; %s per second %s\n' "$1" "$2" "$3" "$4" "$5"; }
line "game at 1:1:" "$cpu_one" "$frame_one" steps "$rate_one"
line "game fitted to screen:" "$cpu_fit" "$frame_fit" steps "$rate_fit"
line "game at 1:1, renderer:" "$cpu_one_renderer" "$frame_one_renderer" steps "$rate_one_renderer"
line "game fitted, renderer:" "$cpu_fit_renderer" "$frame_fit_renderer" steps "$rate_fit_renderer"
line "minimal presenter:" "$cpu_minimal" "$frame_minimal" frames "$rate_minimal"
line "minimal presenter, plain stretch:" "$cpu_minimal_fit" "$frame_minimal_fit" frames "$rate_minimal_fit"
echo "ratio at 1:1:                      $(ratio "$cpu_one" "$cpu_minimal") by time, $(ratio "$frame_one" "$frame_minimal") per frame"
echo "ratio fitted to screen:            $(ratio "$cpu_fit" "$cpu_minimal") by time, $(ratio "$frame_fit" "$frame_minimal") per frame"
echo "fitted, to the plain stretch:      $(ratio "$cpu_fit" "$cpu_minimal_fit") by time, $(ratio "$frame_fit" "$frame_minimal_fit") per frame"
echo "renderer at 1:1:                   $(ratio "$cpu_one_renderer" "$cpu_minimal") by time, $(ratio "$frame_one_renderer" "$frame_minimal") per frame"
echo "renderer fitted to screen:         $(ratio "$cpu_fit_renderer" "$cpu_minimal") by time, $(ratio "$frame_fit_renderer" "$frame_minimal") per frame"

#!/usr/bin/env bash
# Faults around the real program, without a display (SDL's dummy drivers, no
# X server, so that no message box can wait for a player):
#   - a missing, broken or huge picture, button or sound: exit code 2, the
#     file named;
#   - SIGTERM and SIGINT: an orderly exit with code 0, the activation socket
#     and its link removed;
#   - an activation folder it cannot use, and no sound device: it runs on,
#     one line on stderr saying so, and still ends in order.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
game=$1

work=$(mktemp -d)
shot_dir=$work
game_pid=
trap '[[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export XDG_DATA_HOME="$work/data"  # the settings folder, not the user's

# The game as installed in a folder of its own: the binary, and assets made of
# links to the real files, so that one of them can be taken away or spoiled.
install_copy() {
  local dir=$1 sub f
  mkdir -p "$dir/assets"
  cp "$game" "$dir/game"
  for sub in pictures buttons sounds levels icons; do
    mkdir "$dir/assets/$sub"
    for f in "$(dirname "$0")/../../assets/$sub"/*; do ln -s "$(realpath "$f")" "$dir/assets/$sub/"; done
  done
}

no_sanitizer_report() { ! grep -q -e 'Sanitizer' -e 'runtime error' "$1"; }

# ---- Broken assets ---------------------------------------------------------
broken_asset() {  # broken_asset NAME FILE HOW
  local dir="$work/$1" file=$2 how=$3
  install_copy "$dir"
  rm "$dir/assets/$file"
  case $how in
    missing) ;;
    truncated) head -c 100 "$(dirname "$0")/../../assets/$file" >"$dir/assets/$file" ;;
    text) echo "not a picture" >"$dir/assets/$file" ;;
    folder) mkdir "$dir/assets/$file" ;;
    # A 24-bit picture header claiming 100000 by 100000 pixels, and 64 bytes.
    huge-header)
      printf 'BM\x76\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00' >"$dir/assets/$file"
      printf '\xa0\x86\x01\x00\xa0\x86\x01\x00\x01\x00\x18\x00' >>"$dir/assets/$file"
      head -c 90 /dev/zero >>"$dir/assets/$file" ;;
    # The real file made 400 MB long (sparse: no disk space taken).
    huge-file)
      cp "$(dirname "$0")/../../assets/$file" "$dir/assets/$file"
      truncate -s 400M "$dir/assets/$file" ;;
  esac
  local code=0
  timeout 20 "$dir/game" 2>"$dir/stderr" || code=$?
  [[ $code == 2 ]] || fail "$1: exit code $code, not 2: $(cat "$dir/stderr")"
  grep -q -F "$dir/assets/$file" "$dir/stderr" || fail "$1: the file is not named: $(cat "$dir/stderr")"
  no_sanitizer_report "$dir/stderr" || fail "$1: $(cat "$dir/stderr")"
}
broken_asset missing-picture pictures/Shot1.bmp missing
broken_asset truncated-picture pictures/background1.bmp truncated
broken_asset text-as-button buttons/quit.bmp text
broken_asset truncated-sound sounds/shot1.wav truncated
broken_asset folder-as-sound sounds/loadin.wav folder
broken_asset huge-picture-header pictures/background1.bmp huge-header
broken_asset huge-button-file buttons/option.bmp huge-file
broken_asset huge-sound-file sounds/hit1.wav huge-file

# ---- Signals ------------------------------------------------------------------
# start RUNTIME_DIR [VAR=VALUE...]: starts the game with that runtime folder.
# A script's background commands ignore SIGINT; the game gets it back, as it
# has when started from a terminal.
start() {
  local runtime=$1; shift
  env --default-signal=INT XDG_RUNTIME_DIR="$runtime" "$@" "$game" 2>"$runtime.stderr" &
  game_pid=$!
}
socket_up() { [[ -S "$1/game/game-$game_pid.sock" && -L "$1/game/game.sock" ]]; }
# stop SIGNAL: sends it; expects the game to end in order, with exit code 0.
stop() {
  kill -s "$1" "$game_pid"
  wait_exit 10
  [[ $exit_code == 0 ]] || fail "after SIG$1: exit code $exit_code, not 0"
}

for signal in TERM INT; do
  runtime="$work/run-$signal"
  mkdir -m 700 "$runtime"
  start "$runtime"
  poll 20 socket_up "$runtime" || fail "SIG$signal: no activation socket: $(cat "$runtime.stderr")"
  stop "$signal"
  [[ -z "$(ls -A "$runtime/game")" ]] || fail "SIG$signal: left behind: $(ls -A "$runtime/game")"
  no_sanitizer_report "$runtime.stderr" || fail "SIG$signal: $(cat "$runtime.stderr")"
done

# ---- An activation folder it cannot use, no sound device -----------------------
# runs_on NAME RUNTIME WORDS [VAR=VALUE...]: the game says WORDS on stderr,
# runs on and ends in order on SIGTERM, having said nothing more.
runs_on() {
  local name=$1 runtime=$2 words=$3; shift 3
  start "$runtime" "$@"
  said() { grep -q -F "$words" "$runtime.stderr"; }
  poll 20 said || fail "$name: stderr: $(cat "$runtime.stderr")"
  kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended: $(cat "$runtime.stderr")"
  stop TERM
  [[ $(wc -l <"$runtime.stderr") == 1 ]] || fail "$name: stderr: $(cat "$runtime.stderr")"
  grep -q -F "$words" "$runtime.stderr" || fail "$name: stderr: $(cat "$runtime.stderr")"
}

runtime="$work/run-file"
mkdir -m 700 "$runtime"
echo "not a folder" >"$runtime/game"
runs_on "folder is a file" "$runtime" "running without the activation endpoint"

runtime="$work/run-locked"
mkdir -m 700 "$runtime"
mkdir -m 700 "$runtime/game"
if [[ $(id -u) == 0 ]]; then
  chown 65534 "$runtime/game"  # root may write anywhere: a folder of another user instead
else
  chmod 500 "$runtime/game"
fi
runs_on "folder not writable" "$runtime" "running without the activation endpoint"

runtime="$work/run-silent"
mkdir -m 700 "$runtime"
runs_on "no sound device" "$runtime" "no sound device" SDL_AUDIODRIVER=no-such-driver
[[ -z "$(ls -A "$runtime/game")" ]] || fail "no sound device: left behind: $(ls -A "$runtime/game")"

echo "faults: ok"

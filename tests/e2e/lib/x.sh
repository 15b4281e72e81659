# Shared steps of the end-to-end tests: the real game in a real X server,
# driven with xdotool and checked on screenshots. Every wait is a bounded poll.

# Re-runs the calling script inside a fresh Xvfb on a free display, of the
# size in E2E_SCREEN (1280x1024x24 unless the script sets another).
in_x() {
  if [[ -z "${E2E_IN_X:-}" ]]; then
    E2E_IN_X=1 exec xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1280x1024x24} -nolisten tcp" bash "$0" "$@"
  fi
}

# ImageMagick's convert, as Debian installs it (a `convert` found earlier on
# PATH may be something else).
convert() { if [[ -x /usr/bin/convert ]]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }

fail() {
  echo "FAIL: $*" >&2
  [[ -n "${shot_dir:-}" ]] && echo "screenshots in $shot_dir" >&2
  exit 1
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
poll() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    (( SECONDS < end )) || return 1
    sleep 0.1
  done
}

# The game's mapped windows, the front one first (xwininfo lists the
# stacking order top down).
game_windows() {
  xwininfo -root -children 2>/dev/null | awk '/"Game"/ {print $1}' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
}

top_window() { game_windows | sed -n 1p; }

# screenshot FILE [WINDOW]: what a window shows (the front game window by
# default). Windows are taken one by one: under Xvfb a capture of the root
# window can miss what the GL renderer drew.
screenshot() { import -window "${2:-$(top_window)}" "$1"; }

# pixel FILE X Y: prints the pixel as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sed -n 1p | tr -d '#'; }

# wait_start_screen: waits for the start screen (black, with the lettering of
# its buttons) in front of the playfield; sets start_screen and main.
wait_start_screen() {
  local shot
  shot=$(mktemp --suffix=.png)
  start_screen_up() {
    [[ $(game_windows | wc -l) -ge 2 ]] || return 1
    screenshot "$shot" || return 1
    [[ $(pixel "$shot" 5 5) == 000000 ]]
  }
  poll 20 start_screen_up || fail "no start screen"
  rm -f "$shot"
  start_screen=$(top_window)
  main=$(game_windows | sed -n 2p)
}

# click_at WINDOW X Y: moves the pointer onto the spot as a player would,
# lets the window see it arrive, and clicks.
click_at() {
  xdotool mousemove --window "$1" $(( $2 - 30 )) $(( $3 - 10 ))
  sleep 0.2
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# start_game BINARY: starts it silently, with its stderr kept and its
# settings in a folder of its own ($shot_dir/data/game), not the user's.
start_game() {
  shot_dir=${shot_dir:-$(mktemp -d)}
  XDG_DATA_HOME="$shot_dir/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$1" 2>"$shot_dir/stderr" &
  game_pid=$!
}

# wait_exit SECONDS: waits for the game to end; sets exit_code ("timeout"
# when it did not end in time, and then kills it).
wait_exit() {
  local end=$((SECONDS + $1))
  while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
    exit_code=timeout
    return
  fi
  exit_code=0
  wait "$game_pid" || exit_code=$?
}

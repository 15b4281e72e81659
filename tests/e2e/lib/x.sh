# Shared steps of the end-to-end tests: the real game in a real X server,
# driven with xdotool and checked on screenshots. Every wait is a bounded poll.

# A step that fails where the script expects no failure ends the test (the
# scripts run with set -e): it says which, rather than ending in silence.
set -E
trap 'e2e_status=$? e2e_file=${BASH_SOURCE[0]:-$0}; echo "FAIL: ${e2e_file##*/} line $LINENO: $BASH_COMMAND (exit status $e2e_status)" >&2' ERR

# Re-runs the calling script inside a fresh Xvfb on a free display, of the
# size in E2E_SCREEN (1280x1024x24 unless the script sets another), with the
# window manager named in E2E_WM (none unless set: openbox, metacity, icewm
# or xfwm4, as players' desktops have them).
in_x() {
  if [[ -z "${E2E_IN_X:-}" ]]; then
    E2E_IN_X=1 exec xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1280x1024x24} -nolisten tcp" bash "$0" "$@"
  fi
  start_window_manager
}

wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_window_manager() {
  local wm=${E2E_WM:-none}
  case $wm in
    none) return ;;
    openbox | metacity | icewm | xfwm4) ;;
    *) fail "unknown window manager $wm" ;;
  esac
  command -v "$wm" >/dev/null || fail "$wm is not installed"
  case $wm in
    xfwm4) xfwm4 --compositor=off >/dev/null 2>&1 & ;;
    *) "$wm" >/dev/null 2>&1 & ;;
  esac
  poll 20 wm_up || fail "$wm did not start"
  echo "window manager: $wm"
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

# The game's one window: found by its title, so that it is found inside a
# window manager's frame too; the game's message boxes share the title but
# not the size.
game_window() {
  local id w
  for id in $(xdotool search --onlyvisible --name '^Game$' 2>/dev/null); do
    w=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {print $2}')
    if (( ${w:-0} >= 800 )); then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# screenshot FILE [WINDOW]: what a window shows (the game's by default).
# Windows are taken one by one: under Xvfb a capture of the root window can
# miss what the GL renderer drew.
screenshot() {
  local window=${2:-}
  [[ -n $window ]] || window=$(game_window) || return 1
  import -window "$window" "$1"
}

# pixel FILE X Y: prints the pixel as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sed -n 1p | tr -d '#'; }

# The window in front of all others: the top of the window manager's
# stacking order, or without a window manager the top child of the root window.
front_window() {
  if wm_up; then
    local top
    top=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | tail -n 1)
    # (xfwm4 without its settings daemon keeps no stacking list: the active
    # window is the front one there.)
    [[ -n $top ]] || top=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' | sed -n 1p)
    [[ -n $top ]] && echo $((top))
    return 0
  fi
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo $((id)); fi
  done | sed -n 1p
}

# dark FILE X Y: whether the pixel is black, or nearly (a 16-bit screen
# dithers).
dark() { [[ $(pixel "$1" "$2" "$3") =~ ^[01].[01].[01].$ ]]; }

# The start screen's four buttons as the game's design places them: left,
# top, width and height in the window's pixels. Every script finds them here.
declare -A start_button=(
  [new]="216 16 321 81"
  [load]="221 128 321 81"
  [option]="221 248 321 81"
  [quit]="221 360 321 81"
)

# button_middle NAME: prints the middle of a start screen button as "X Y".
button_middle() {
  local left top width height
  read -r left top width height <<<"${start_button[$1]}"
  echo "$((left + width / 2)) $((top + height / 2))"
}

# button_crop NAME: the button's rectangle as ImageMagick's -crop takes it.
button_crop() {
  local left top width height
  read -r left top width height <<<"${start_button[$1]}"
  echo "${width}x${height}+${left}+${top}"
}

# press_button NAME [WINDOW]: a player's click on a start screen button (in
# $start_screen unless WINDOW is given).
press_button() { click_at "${2:-$start_screen}" $(button_middle "$1"); }

# start_screen_in FILE: whether the screenshot shows the start screen: black,
# with the blue lettering of "New Game".
start_screen_in() {
  dark "$1" 5 5 && dark "$1" 700 300 || return 1
  local blue
  blue=$(convert "$1" -crop "$(button_crop new)" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $5 > 150 && $3 < 120 {n++} END {print n + 0}')
  (( blue > 200 ))
}

# start_screen_shown / playfield_shown: whether the game's window shows the
# start screen, or the landscape of the playfield at 1:1 in its corner. The
# screenshot goes into the test's own folder, $shot_dir: one shared by every
# run would belong to whoever ran first.
start_screen_shown() {
  local shot=$shot_dir/front.png
  screenshot "$shot" 2>/dev/null && start_screen_in "$shot"
}
playfield_shown() {
  local shot=$shot_dir/front.png
  screenshot "$shot" 2>/dev/null || return 1
  [[ $(pixel "$shot" 5 5) != 000000 && $(pixel "$shot" 700 300) != 000000 ]] && ! start_screen_in "$shot"
}

# walker_vest: the red vest pixels in the band of the playfield where a walker
# placed at y 400 stands (100 pixels high): where the walker is. Prints
# "count meanx meany".
walker_vest() {
  import -window "$main" -crop 800x100+0+400 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++; x += $1; y += $2}
                      END {if (n) printf "%d %d %d\n", n, x / n, 400 + y / n; else print "0 0 0"}'
}
walker_shown() { read -r n _ _ < <(walker_vest) && (( n > 30 )); }

# wait_start_screen: waits for the start screen in the game's window; sets
# window (and, for the screens' clicks, start_screen and main: the same one).
wait_start_screen() {
  poll 20 start_screen_shown || fail "no start screen"
  # Seen a moment ago, the window can still be missed by one look while Wine
  # redraws it.
  local id=""
  window_found() { id=$(game_window); }
  poll 5 window_found || fail "the game's window went away after the start screen showed"
  window=$((id))
  start_screen=$window
  main=$window
}

# The open dialog, found by its title: whether it is up, and giving it the
# keyboard (sets dialog).
dialog_windows() { xdotool search --onlyvisible --name '^Open$' 2>/dev/null; }
dialog_up() { dialog_windows >/dev/null; }
dialog_gone() { ! dialog_up; }
focus_dialog() {
  dialog=$(dialog_windows | tail -n 1)
  timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
}

# open_dialog: "Load Game", then the dialog a second later, with the keyboard.
open_dialog() {
  press_button load
  poll 20 dialog_up || fail "no file dialog"
  focus_dialog
}

# choose_in_dialog FILE: "Load Game", and FILE typed into the dialog.
choose_in_dialog() {
  open_dialog
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# focus_game: gives the game's window the keyboard, as a player's click or
# the window manager would.
focus_game() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
}

# click_at WINDOW X Y: moves the pointer onto the spot as a player would,
# lets the window see it arrive, and clicks.
click_at() {
  xdotool mousemove --window "$1" $(( $2 - 30 )) $(( $3 - 10 ))
  sleep 0.2
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# start_game BINARY [ARG...]: starts it silently, with its stderr kept and
# its settings in a folder of its own ($shot_dir/data/game), not the user's.
start_game() {
  shot_dir=${shot_dir:-$(mktemp -d)}
  XDG_DATA_HOME="$shot_dir/data" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$@" 2>"$shot_dir/stderr" &
  game_pid=$!
}

# quit_game: "Quit" on the start screen; the game must end with exit code 1.
quit_game() {
  press_button quit
  wait_exit 20
  game_pid=""
  [[ $exit_code == 1 ]] || fail "exit code $exit_code after Quit, not 1"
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

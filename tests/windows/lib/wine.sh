# Shared set-up and helpers of the Windows end-to-end tests, sourced after
# e2e/lib/x.sh and in_x, with `prefix` set to the Wine folder: a folder for
# the test's files ($shot_dir, the game's stderr in $shot_dir/stderr), and a
# clean end however the test ends. The game starts in a Wine session of its own.

# Beside the Wine folder, not in /tmp: the dialog looks through every folder
# of a typed path, and /tmp may hold thousands of entries.
shot_dir=$(mktemp -d "$(dirname "$prefix")/e2e.XXXXXX")

# Ends Wine's server for the folder, and every program of it.
stop_wine() {
  [[ -d $prefix ]] || return 0
  WINEPREFIX=$(cd "$prefix" && pwd) wineserver -k 2>/dev/null || true
  WINEPREFIX=$(cd "$prefix" && pwd) wineserver -w 2>/dev/null || true
}

# However the test ends, nothing of it stays: the game ($game_pid), a window
# manager ($wm_pid), Wine's server for the folder, the files. A failure shows
# the game's last stderr lines.
cleanup() {
  local status=$?
  if [[ -n ${wm_pid:-} ]]; then kill "$wm_pid" 2>/dev/null || true; fi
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

# A Wine session left from earlier programs of the folder (the unit tests')
# would have started its desktop without this test's display.
stop_wine

# How Windows programs under Wine name a Linux path.
windows_path() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# xdotool gives up when a window vanishes while it looks, as Wine's passing
# windows do: a failed look is "not yet", and the dialog counts as gone only
# when two looks a moment apart miss it. The first dialog of a new Wine
# folder is slow to come.
find_dialog() { dialog=$(dialog_windows | tail -n 1) && [[ -n $dialog ]]; }
dialog_gone() { ! find_dialog && sleep 0.3 && ! find_dialog; }
# open_dialog: "Load Game" (the second button), then a second later the
# Windows dialog, with the keyboard once it has settled: keys sent while it
# still fills its folder view may be lost.
open_dialog() {
  press_button load "$window"
  poll 60 find_dialog || fail "no open dialog"
  sleep 1
  # A dialog window Wine was only passing through may be gone again: the
  # keys then go where the dialog has its focus.
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog" 2>/dev/null || true
}

# choose_in_dialog FILE: "Load Game", FILE's path typed slowly into the
# dialog, and the dialog gone.
choose_in_dialog() {
  open_dialog
  xdotool type --delay 50 "$(windows_path "$1")"
  xdotool key Return
  poll 20 dialog_gone || fail "the dialog did not close"
}

# The walkers' red vests, rows 18 to 43 of their pictures: a walker at y 380
# shows its vest from y 398 to 423. Each column of that band is reduced to
# how much of it is vest red; the columns fall into clusters, a gap of 40
# pixels parting two walkers. Prints "weight meanx" for each, left to right.
vest_top=398 vest_rows=26
vests() {
  import -window "$main" -crop "800x$vest_rows+0+$vest_top" +repage png:- 2>/dev/null |
    convert - -channel R -threshold 58.8% -channel GB -negate -threshold 72.5% +channel \
      -separate -evaluate-sequence min -scale 800x1! -depth 8 txt:- |
    awk -F'[ ,:()]+' '
      function flush() { if (n) printf "%d %d\n", n, sx / n; n = sx = 0 }
      NR == 1 || $3 == 0 { next }
      n && $1 > last + 40 { flush() }
      { n += $3; sx += $1 * $3; last = $1 }
      END { flush() }'
}
# walkers: how many walkers the vests show (a walker's vest weighs about 1100).
walkers() { vests | awk '$1 > 400 {w++} END {print w + 0}'; }

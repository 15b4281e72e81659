# Shared set-up of the Windows end-to-end tests, sourced after e2e/lib/x.sh
# and in_x, with `prefix` set to the Wine folder: a folder for the test's
# files ($shot_dir, the game's stderr in $shot_dir/stderr), and a clean end
# however the test ends. The game starts in a Wine session of its own.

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

#!/usr/bin/env bash
# The Windows game under Wine in a real X server, played as on Windows: the
# start screen with its four buttons and the credits, "Load Game" and the
# Windows open dialog, a level typed as a Windows path, the walker coming in
# after its delay, a shot that is heard and breaks it up, Alt+M, the
# minimised game brought back by activate.exe, and "Quit" with exit code 1.
# Usage: play.sh GAME.EXE ACTIVATE.EXE WINE-RUNNER WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/../e2e/lib/x.sh"
in_x "$@"
game=$1 activate=$2 wine_run=$3 prefix=$4
command -v openbox >/dev/null || fail "openbox is not installed"

shot_dir=$(mktemp -d)
# Wine names the Linux file system drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

level="$shot_dir/walker.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"

# The name box's completion list would take keys meant for the name.
"$wine_run" "$prefix" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\AutoComplete' \
  /v AutoSuggest /t REG_SZ /d no /f >/dev/null 2>&1 || true

# SDL's disk audio driver writes the mixed sound to a file, in real time.
audio=$shot_dir/audio.raw
SDL_RENDER_DRIVER=${RD:-} SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$(windows_path "$audio") "$wine_run" "$prefix" "$game" \
  2>"$shot_dir/stderr" &
game_pid=$!

wait_start_screen
# Each button shows its picture (many colours where the form is black), and
# the credits stand below them: lettering on black.
start_screen_drawn() {
  screenshot "$shot_dir/start.png" "$start_screen" || return 1
  local top colours ink
  for top in 16 128 248 360; do
    colours=$(convert "$shot_dir/start.png" -crop "300x70+230+$((top + 5))" +repage -unique-colors txt:- | wc -l)
    (( colours > 4 )) || { why="no button at y $top"; return 1; }
  done
  ink=$(convert "$shot_dir/start.png" -crop 300x140+240+440 +repage -threshold 10% -format '%[fx:mean*w*h]' info:)
  (( ${ink%.*} > 50 )) || { why="no credits on the start screen"; return 1; }
}
why="no picture"
poll 20 start_screen_drawn || fail "$why"

# "Load Game", then the Windows dialog a second later.
click_at "$start_screen" 380 170
dialog_up() { xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }
poll 30 dialog_up || fail "no open dialog"
dialog=$(xdotool search --onlyvisible --name '^Open$' | tail -n 1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
sleep 0.5
xdotool type --delay 60 "$(windows_path "$level")"
# Wine's name box may first show its completion list, which takes the
# Return; then the Open button's Alt+O.
dialog_gone() { ! dialog_up; }
for key in Return alt+o alt+o; do
  xdotool key "$key"
  poll 3 dialog_gone && break
done
dialog_gone || { import -window root "$shot_dir/dialog.png"; fail "the dialog did not close"; }
# The playfield is now the one game window shown; the start screen is hidden.
# (Wine stacks the game's windows in its own order, so this is where they are
# told apart.)
all_game_windows() { xdotool search --name '^Game$' 2>/dev/null || true; }
playfield_alone() {
  local shown
  shown=$(xdotool search --onlyvisible --name '^Game$' 2>/dev/null) || return 1
  [[ $(wc -l <<<"$shown") == 1 ]] && main=$shown
}
poll 10 playfield_alone || fail "the playfield is not the one window shown"
start_screen=$(all_game_windows | grep -vx "$main" | head -n 1)

# Red vest pixels in the walker's band (it stands at y 400, 100 pixels
# high). Prints "count meanx meany".
vest() {
  import -window "$main" -crop 800x100+0+400 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++; x += $1; y += $2}
                      END {if (n) printf "%d %d %d\n", n, x / n, 400 + y / n; else print "0 0 0"}'
}
walker_shown() { read -r n _ _ < <(vest) && (( n > 30 )); }
poll 20 walker_shown || fail "the walker did not appear"

# Nothing was heard before the first shot; the shot is.
[[ -s $audio ]] || fail "no sound was mixed"
heard=$(stat -c %s "$audio")
cmp -s -n "$heard" "$audio" /dev/zero || fail "sound before the first shot"

# Shoot just ahead of it (it walks 300 pixels a second) until it breaks up.
xdotool windowfocus "$main"
hit=0
for attempt in $(seq 1 30); do
  read -r n1 x1 y1 < <(vest)
  read -r n2 x2 y2 < <(vest)
  (( n1 > 30 && n2 > 30 )) || continue
  ahead=$(( x2 + (x2 > x1 ? 45 : -45) ))
  (( ahead > 20 && ahead < 780 )) || continue
  xdotool mousemove --window "$main" "$ahead" "$y2" click 1
  sleep 0.3
  read -r n3 _ _ < <(vest)
  if (( n3 < n2 * 3 / 4 )); then hit=1; break; fi
done
(( hit )) || fail "could not hit the walker"
sleep 0.5
tail -c +"$((heard + 1))" "$audio" | cmp -s - /dev/zero && fail "the shot was not heard"

# Alt+M: back to the start screen.
xdotool windowfocus "$main"
xdotool key --clearmodifiers alt+m
start_screen_front() { [[ $(top_window) == "$start_screen" ]]; }
poll 10 start_screen_front || fail "Alt+M did not bring back the start screen"

# Minimised, the game comes back with activate.exe. Minimising takes a window
# manager; it joins only now (the game is played as on Linux without one).
# It wraps the windows in frames: from now on they are found by title.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
visible_game_windows() { xdotool search --onlyvisible --name '^Game$' 2>/dev/null || true; }
managed() { xprop -id "$start_screen" WM_STATE 2>/dev/null | grep -q 'window state'; }
poll 10 managed || fail "the window manager did not start"
for w in $(visible_game_windows); do xdotool windowminimize "$w"; done
minimised() { [[ -z $(visible_game_windows) ]]; }
poll 10 minimised || fail "the game could not be minimised"
"$wine_run" "$prefix" "$activate" || fail "activate.exe could not reach the game"
start_screen_back() {
  visible_game_windows | grep -qx "$start_screen" && [[ $(xdotool getwindowfocus -f 2>/dev/null) == "$start_screen" ]]
}
poll 10 start_screen_back || fail "activate.exe did not bring the game back to the front"

# "Quit".
click_at "$start_screen" 380 400
wait_exit 30
[[ $exit_code == 1 ]] || { cat "$shot_dir/stderr" >&2; fail "exit code $exit_code, not 1"; }
echo "windows play: ok"

#!/usr/bin/env bash
# A player's game in a real X server with the real file dialog: the start
# screen, "Load Game", a level typed into the dialog, a walker shot, Alt+M
# back to the start screen, and "Quit" with exit code 1.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
command -v zenity >/dev/null || fail "zenity is not installed"

start_game "$game"
level="$shot_dir/one walker.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"

wait_start_screen

# "Load Game" (the second button, 221,128 321x81), then the dialog a second later.
click_at "$start_screen" 380 170
dialog_up() { xdotool search --onlyvisible --class zenity >/dev/null 2>&1; }
poll 20 dialog_up || fail "no file dialog"
dialog=$(xdotool search --onlyvisible --class zenity | tail -n 1)
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 20 "$level"
xdotool key Return
dialog_gone() { ! dialog_up; }
poll 20 dialog_gone || fail "the dialog did not close"

# Red vest pixels in the walker's band of the playfield (it stands at y 400,
# 100 pixels high): where the walker is. Prints "count meanx meany".
vest() {
  import -window "$main" -crop 800x100+0+400 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++; x += $1; y += $2}
                      END {if (n) printf "%d %d %d\n", n, x / n, 400 + y / n; else print "0 0 0"}'
}
walker_shown() { read -r n _ _ < <(vest) && (( n > 30 )); }
poll 20 walker_shown || fail "the walker did not appear"

# Shoot just ahead of it (it walks 300 pixels a second), until it is hit.
hit=0
shoot_end=$((SECONDS + 60))
for attempt in $(seq 1 60); do
  (( SECONDS < shoot_end )) || break
  read -r n1 x1 y1 < <(vest)
  read -r n2 x2 y2 < <(vest)
  (( n1 > 30 && n2 > 30 )) || { hit=1; break; }
  # How far it walks while a screenshot is taken depends on the machine:
  # aim 45, 90 and 135 pixels ahead in turn.
  ahead=$(( x2 + (x2 > x1 ? 1 : -1) * 45 * (1 + attempt % 3) ))
  (( ahead > 20 && ahead < 780 )) || continue
  xdotool mousemove --window "$main" "$ahead" "$y2" click 1
  sleep 0.3
  read -r n3 _ _ < <(vest)
  if (( n3 < n2 / 2 )); then hit=1; break; fi
done
(( hit )) || fail "could not hit the walker"
walker_gone() { read -r n _ _ < <(vest) && (( n == 0 )); }
poll 10 walker_gone || fail "the hit walker did not vanish"

# Alt+M: back to the start screen.
xdotool windowfocus "$main"
xdotool key --clearmodifiers alt+m
start_screen_front() { [[ $(top_window) == "$start_screen" ]]; }
poll 10 start_screen_front || fail "Alt+M did not bring back the start screen"

# "Quit" (the fourth button, 221,360 321x81).
click_at "$start_screen" 380 400
wait_exit 20
[[ $exit_code == 1 ]] || fail "exit code $exit_code, not 1"
echo "play: ok"

#!/usr/bin/env bash
# On a 1920 by 1080 screen: "Fit to screen" chosen in the options panel
# centres the playfield at 1440 by 1080 over black and is remembered; a level
# is loaded and a walker is shot by clicking where the enlarged picture shows it.
set -euo pipefail
E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1

shot_dir=$(mktemp -d)
# The file dialog answers at once with a level of one walker, standing at
# y 400 and walking from x 60.
mkdir "$shot_dir/bin"
level="$shot_dir/one walker.csh"
printf '1\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n300\r\n' >"$level"
printf '#!/bin/sh\necho "%s"\n' "$level" >"$shot_dir/bin/zenity"
chmod +x "$shot_dir/bin/zenity"
PATH="$shot_dir/bin:$PATH" start_game "$game"
settings="$shot_dir/data/game/settings.txt"

wait_start_screen

# "Option"; the size row twice (1:1, then
# "Whole multiples", then "Fit to screen"); "Back".
press_button option
sleep 0.5
size_row_y=120 back_row_y=327
click_at "$start_screen" 300 "$size_row_y"
sleep 0.3
click_at "$start_screen" 300 "$size_row_y"
saved_fit() { grep -qx 'playfield=fit' "$settings" 2>/dev/null; }
poll 10 saved_fit || fail "\"Fit to screen\" was not chosen and saved: $(cat "$settings" 2>/dev/null)"
click_at "$start_screen" 300 "$back_row_y"

press_button load
# The playfield shows at 240,0 to 1680,1080, with black beyond it.
fitted() {
  screenshot "$shot_dir/shot.png" "$main" &&
    [[ $(pixel "$shot_dir/shot.png" 242 2) != 000000 && $(pixel "$shot_dir/shot.png" 1677 2) != 000000 ]]
}
poll 20 fitted || fail "no landscape at the top corners of the fitted playfield"
[[ $(pixel "$shot_dir/shot.png" 237 500) == 000000 ]] || fail "no black margin left of the playfield"
[[ $(pixel "$shot_dir/shot.png" 1682 500) == 000000 ]] || fail "no black margin right of the playfield"

# Red vest pixels in the walker's band (playfield y 400 to 500, shown at
# 720 to 900), sampled every third screen pixel: where the walker is shown,
# and when (the picture is taken at the end of `import`, which mostly spends
# its time starting). Prints "count meanx meany seconds".
vest() {
  import -window "$main" -crop 1440x180+240+720 +repage miff:"$shot_dir/band.miff" 2>/dev/null || true
  local taken=$EPOCHREALTIME
  convert "$shot_dir/band.miff" -sample 480x60 -depth 8 txt:- 2>/dev/null |
    awk -F'[ ,:()]+' -v t="$taken" 'NR > 1 && $3 > 150 && $4 < 70 && $5 < 70 {n++; x += $1; y += $2}
      END {if (n) printf "%d %d %d %s\n", n, 240 + 3 * x / n, 720 + 3 * y / n, t; else print "0 0 0 " t}'
}
walker_shown() { read -r n _ _ _ < <(vest) && (( n > 10 )); }
poll 20 walker_shown || fail "the walker did not appear"

# Shoot where it will be, from its speed between two looks, until it is hit;
# for at most two minutes.
hit=0
end=$((SECONDS + 120))
while (( SECONDS < end )); do
  read -r n1 x1 y1 t1 < <(vest)
  read -r n2 x2 y2 t2 < <(vest)
  (( n1 > 10 && n2 > 10 )) || { hit=1; break; }
  ahead=$(awk -v x1="$x1" -v x2="$x2" -v t1="$t1" -v t2="$t2" -v now="$EPOCHREALTIME" \
    'BEGIN {v = (t2 > t1) ? (x2 - x1) / (t2 - t1) : 0; printf "%d", x2 + v * (now - t2 + 0.05)}')
  (( ahead > 300 && ahead < 1620 && x1 != x2 )) || continue
  xdotool mousemove --window "$main" "$ahead" "$y2" click 1
  sleep 0.3
  read -r n3 _ _ _ < <(vest)
  if (( n3 < n2 / 2 )); then hit=1; break; fi
done
(( hit )) || fail "could not hit the walker"
walker_gone() { read -r n _ _ _ < <(vest) && (( n == 0 )); }
poll 10 walker_gone || fail "the hit walker did not vanish"

xdotool windowfocus "$main"
xdotool key --clearmodifiers alt+F4
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"
grep -qx 'playfield=fit' "$settings" || fail "the choice was not kept"
echo "fit: ok"

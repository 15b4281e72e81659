#!/usr/bin/env bash
# The game starts in a real X server with the landscape on its 800 by 600
# playfield and button-face grey beyond it, and closing its window ends it
# with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
game=$1
assets=$(dirname "$game")/assets

# The file dialog is cancelled at once: "Load Game" then shows the playfield
# with no one on it.
shot_dir=$(mktemp -d)
mkdir "$shot_dir/bin"
printf '#!/bin/sh\nexit 1\n' >"$shot_dir/bin/zenity"
chmod +x "$shot_dir/bin/zenity"
PATH="$shot_dir/bin:$PATH" start_game "$game"
wait_start_screen
press_button load

convert "$assets/pictures/background1.bmp" -fill black -opaque 'rgb(0,46,18)' "$shot_dir/expected.png"
same_as_background() {
  screenshot "$shot_dir/shot.png" "$main"
  convert "$shot_dir/shot.png" -crop 800x600+0+0 +repage "$shot_dir/playfield.png"
  [[ $(compare -metric AE "$shot_dir/playfield.png" "$shot_dir/expected.png" null: 2>&1) == 0 ]]
}
poll 20 same_as_background || fail "the playfield does not show the background"
[[ $(pixel "$shot_dir/shot.png" 900 100) == F0F0F0 ]] || fail "no button-face grey right of the playfield"
[[ $(pixel "$shot_dir/shot.png" 100 700) == F0F0F0 ]] || fail "no button-face grey below the playfield"

xdotool key --clearmodifiers alt+F4
wait_exit 20
[[ $exit_code == 0 ]] || fail "exit code $exit_code, not 0"
echo "playfield: ok"

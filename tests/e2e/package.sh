#!/usr/bin/env bash
# The Debian package, made by CPack from this build and unpacked into a
# scratch root: it holds the programs, the assets where the installed game
# looks for them and a valid menu entry with its icons; it depends on the
# packages that hold every library its programs load; the installed
# levelcheck checks the installed levels, and the installed game starts with
# its window icon and ends with exit code 0 on SIGTERM.
set -euo pipefail
source "$(dirname "$0")/lib/x.sh"
in_x "$@"
build=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
game_pid=
trap '[[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
root=$work/root
dpkg -x "$deb" "$root"

# The files, the assets byte for byte as shipped.
for f in bin/game bin/levelcheck bin/activate; do
  [[ -x $root/usr/$f ]] || fail "no usr/$f"
done
for d in pictures buttons sounds levels; do
  diff -r "$source_dir/assets/$d" "$root/usr/share/game/$d" || fail "usr/share/game/$d differs"
done
same() { cmp "$source_dir/assets/icons/$1" "$root/usr/share/$2" || fail "usr/share/$2 is not $1"; }
same game-64.bmp game/icons/game-64.bmp
for size in 32 64 128 256; do
  same "game-$size.png" "icons/hicolor/${size}x$size/apps/game.png"
done
same game.svg icons/hicolor/scalable/apps/game.svg

# The menu entry: valid, a game, starting the installed program with the installed icon.
entry=$root/usr/share/applications/game.desktop
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Categories=Game;.*' "$entry" || fail "desktop entry not in the games menu"
grep -qx 'Exec=game' "$entry" || fail "desktop entry does not start game"
grep -qx 'Icon=game' "$entry" || fail "desktop entry does not name the icon"

# Every library the programs load comes from a package the package depends
# on (or one that such a package depends on: a build that links without
# --as-needed names some of those too), and so does the font the game writes with.
names() { sed 's/([^)]*)//g; s/:any//g; s/[,|]/ /g'; }
depends=" $(dpkg-deb -f "$deb" Depends | names) "
for p in $depends; do
  depends+=" $(dpkg-query -W -f='${Depends} ${Pre-Depends}' "$p" | names) "
done
owner() {
  local path=$1 alt
  case $path in /usr/lib/*) alt=${path#/usr} ;; /lib/*) alt=/usr$path ;; *) alt=$path ;; esac
  { dpkg -S "$path" 2>/dev/null || dpkg -S "$alt"; } | sed -n '1s/[:,].*//p'
}
for f in game levelcheck activate; do
  for lib in $(objdump -p "$root/usr/bin/$f" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldd "$root/usr/bin/$f" | awk -v lib="$lib" '$1 == lib {print $3}')
    [[ -n $path ]] || fail "$f: $lib not found"
    pkg=$(owner "$path") || fail "no package holds $path"
    [[ $depends == *" $pkg "* ]] || fail "$f loads $lib from $pkg, which the package does not depend on"
  done
done
font=$(fc-match -f '%{file}' 'Liberation Sans:bold')
font_pkg=$(owner "$font") || fail "no package holds $font"
[[ $depends == *" $font_pkg "* ]] || fail "the font comes from $font_pkg, not a dependency"
[[ $(dpkg-deb -f "$deb" Recommends) == *zenity* ]] || fail "zenity not recommended"

# The installed levelcheck: the installed levels load whole; a level naming a
# picture the game lacks does not.
"$root/usr/bin/levelcheck" "$root"/usr/share/game/levels/*.csh >"$work/levelcheck.txt" ||
  { cat "$work/levelcheck.txt" >&2; fail "levelcheck rejects an installed level"; }
printf '0\r\nNobody\r\n40\r\n380\r\n500\r\n' >"$work/missing.csh"
status=0
"$root/usr/bin/levelcheck" "$work/missing.csh" >/dev/null || status=$?
[[ $status == 1 ]] || fail "levelcheck exit code $status for a missing picture, not 1"

# The installed game finds its assets in usr/share/game: its start screen
# comes up (without them it shows only an error box), in a window carrying
# the 64 by 64 icon.
# Started as the menu entry starts it: by name, found on PATH, from another folder.
cd "$work"
PATH="$root/usr/bin:$PATH" start_game game
poll 20 start_screen_shown || { cat "$shot_dir/stderr" >&2; fail "the installed game shows no start screen"; }
[[ $(xprop -id "$(game_window)" WM_CLASS) == *'"game"'* ]] || fail "the window's class is not game"
icon=$(xprop -id "$(game_window)" _NET_WM_ICON)
[[ $icon == *"Icon (64 x 64)"* ]] || fail "no 64 by 64 window icon: ${icon%%$'\n'*}"
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the installed game ended by itself"
kill -TERM "$game_pid"
wait_exit 20
game_pid=
[[ $exit_code == 0 ]] || { cat "$shot_dir/stderr" >&2; fail "exit code $exit_code after SIGTERM, not 0"; }
echo "package: ok"

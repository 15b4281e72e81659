#!/usr/bin/env bash
# Fetches and unpacks Debian 12 source packages, through an apt configuration
# of our own, so the machine's apt setup stays as it is and nothing needs root.
# Usage: scripts/debian-source.sh PACKAGE...
# Prints the unpacked folder of each package, one a line, in the order given.
# Downloads are kept under $GAME_THIRDPARTY_CACHE/debian-source (by default
# ${XDG_CACHE_HOME:-~/.cache}/game-thirdparty); a package already unpacked
# there at the current version is not fetched again. The newest revision
# Debian offers is taken (security updates replace older ones): nothing is
# pinned.
set -euo pipefail

[[ $# -gt 0 ]] || { echo "usage: $0 PACKAGE..." >&2; exit 2; }
for p in "$@"; do
  [[ $p =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "not a Debian package name: $p" >&2; exit 2; }
done
command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: install dpkg-dev" >&2; exit 1; }

root="${GAME_THIRDPARTY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty}/debian-source"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
mkdir -p "$root/etc/preferences.d" "$root/state/lists/partial" "$root/cache/archives/partial" "$root/src"
cat >"$root/etc/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST

apt_opts=(
  -o Dir::Etc::SourceList="$root/etc/sources.list"
  -o Dir::Etc::SourceParts="$root/etc/sources.list.d"
  -o Dir::Etc::Preferences="$root/etc/preferences"
  -o Dir::Etc::PreferencesParts="$root/etc/preferences.d"
  -o Dir::State="$root/state"
  -o Dir::State::Status="$root/state/status"
  -o Dir::Cache="$root/cache"
  -o Debug::NoLocking=1
  -o APT::Sandbox::User="$(id -un)"
  -o Acquire::Languages=none
)
mkdir -p "$root/etc/sources.list.d"
touch "$root/state/status"

# The package lists are refreshed at most once a day.
stamp="$root/state/updated"
if [[ ! -f "$stamp" || -n "$(find "$stamp" -mmin +1440)" ]]; then
  apt-get "${apt_opts[@]}" update -qq >&2
  touch "$stamp"
fi

for pkg in "$@"; do
  # The versions the lists offer, newest first, e.g. 2.26.5+dfsg-1; when the
  # newest cannot be fetched (a mirror without it), the next one is taken.
  mapfile -t versions < <(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null |
    awk -v p="$pkg" '$1 == "Package:" { take = ($2 == p) } take && $1 == "Version:" { print $2 }' |
    sort -rV -u)
  [[ ${#versions[@]} -gt 0 ]] || { echo "$0: no source package $pkg" >&2; exit 1; }
  dir=""
  for version in "${versions[@]}"; do
    name="$pkg-${version#*:}"  # no epoch: a colon does not belong in a path
    if [[ -f "$root/src/$name/.unpacked" ]]; then
      dir="$root/src/$name"
      break
    fi
    # Known missing from the mirror since the lists were last read.
    [[ "$root/src/$name.unfetchable" -nt "$stamp" ]] && continue
    tmp="$root/src/$name.tmp"
    rm -rf "$tmp" && mkdir -p "$tmp"
    if (cd "$tmp" && apt-get "${apt_opts[@]}" source -qq "$pkg=$version" >"$tmp.log" 2>&1); then
      unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
      if [[ -n "$unpacked" ]]; then
        dir="$root/src/$name"
        rm -rf "$dir"
        mv "$unpacked" "$dir"
        rm -rf "$tmp" "$tmp.log"
        touch "$dir/.unpacked"
        break
      fi
    fi
    grep '^E:' "$tmp.log" >&2 || true
    rm -rf "$tmp" "$tmp.log"
    touch "$root/src/$name.unfetchable"
    echo "$0: $pkg $version could not be fetched; trying an older version" >&2
  done
  [[ -n "$dir" ]] || { echo "$0: no version of $pkg could be fetched" >&2; exit 1; }
  echo "$dir"
done

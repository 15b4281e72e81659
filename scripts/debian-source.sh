#!/usr/bin/env bash
# Fetches and unpacks Debian 12's own source packages, without root and
# without touching the machine's apt setup: a private apt configuration of
# deb-src lines for bookworm, bookworm-updates and bookworm-security keeps its
# lists and downloads under the cache folder. The newest revision Debian
# offers is taken (security updates replace older ones), so nothing is pinned.
#
# Usage: scripts/debian-source.sh PACKAGE...
# Prints, one a line and in the order asked, the unpacked source folder of
# each package. Already unpacked versions are reused.
#   GAME_THIRDPARTY_CACHE  where everything is kept
#                          (default: ${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty)
#   DEBIAN_MIRROR          the archive (default: http://deb.debian.org/debian)
#   DEBIAN_SECURITY_MIRROR (default: http://deb.debian.org/debian-security)
set -euo pipefail

[[ $# -gt 0 ]] || { echo "usage: $0 PACKAGE..." >&2; exit 2; }
for p in "$@"; do
  [[ $p =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "not a Debian package name: $p" >&2; exit 2; }
done
command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: install dpkg-dev" >&2; exit 1; }

cache=${GAME_THIRDPARTY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/game-thirdparty}
apt_dir=$cache/apt
src_dir=$cache/sources
mkdir -p "$apt_dir/etc/preferences.d" "$apt_dir/etc/apt.conf.d" "$apt_dir/state/lists/partial" \
  "$apt_dir/cache/archives/partial" "$src_dir"

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/etc/sources.list" <<LIST
deb-src [signed-by=$keyring] $mirror bookworm main
deb-src [signed-by=$keyring] $mirror bookworm-updates main
deb-src [signed-by=$keyring] $security bookworm-security main
LIST

apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/etc/preferences"
  -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::status=$apt_dir/state/status"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
  -o "Acquire::Languages=none"
)
touch "$apt_dir/state/status"

# The lists are refreshed at most once an hour.
stamp=$apt_dir/state/updated
if [[ ! -f $stamp || -n $(find "$stamp" -mmin +60 2>/dev/null) ]]; then
  apt-get "${apt_opts[@]}" -qq update >&2
  touch "$stamp"
fi

for p in "$@"; do
  version=$(apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null |
    awk -v p="$p" '/^Package: /{pkg=$2} /^Version: /{if (pkg==p) print $2}' |
    sort -V | tail -n 1)
  [[ -n $version ]] || { echo "Debian has no source package $p" >&2; exit 1; }
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$src_dir/$p-$version
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get "${apt_opts[@]}" -qq source "$p=$version" >&2)
    unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [[ -n $unpacked ]] || { echo "apt-get source $p unpacked nothing" >&2; exit 1; }
    mv "$unpacked" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
done

#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in
# the private Wine folder PREFIX (made on first use; the user's own ~/.wine is
# never touched). Wine hears no sound card: its ALSA default is a null
# device, so the game's sound is mixed and thrown away. No Mono or Gecko
# downloads are asked for.
set -euo pipefail
prefix=$1
shift
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX=$prefix WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
alsa_conf=$prefix.alsa.conf
[[ -f $alsa_conf ]] || echo 'pcm.!default { type null }' >"$alsa_conf"
export ALSA_CONFIG_PATH=$alsa_conf
wine=$(command -v wine || command -v wine64) || { echo "wine is not installed" >&2; exit 127; }
if [[ ! -f $prefix/.ready ]]; then
  # One first start at a time, however many tests ask at once.
  exec 9>"$prefix.lock"
  flock 9
  if [[ ! -f $prefix/.ready ]]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "${wine%/*}/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true
    touch "$prefix/.ready"
  fi
  exec 9>&-
fi
exec "$wine" "$@"

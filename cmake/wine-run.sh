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
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# One start at a time, however many tests ask at once.
exec 9>"$prefix.lock"
flock 9
if [[ ! -f $prefix/.ready ]]; then
  "$wine" wineboot --init >/dev/null 2>&1 9>&- || true
  "$wineserver" -w 2>/dev/null || true
  touch "$prefix/.ready"
fi
# Wine's server normally leaves three seconds after its last program ends,
# and a program that starts just as it leaves dies with "Connection reset by
# peer". Tests start programs one after another, so one server stays for a
# minute after the last of them (when one already runs, this start leaves at
# once). Its helper programs live as long as it does, and they inherit the
# output streams of the program that starts them: started here, they hold
# none of a test's, so nothing that reads those waits a minute for them.
if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
  "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-
exec "$wine" "$@"

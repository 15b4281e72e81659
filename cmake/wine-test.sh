#!/usr/bin/env bash
# wine-test.sh PREFIX PROGRAM [ARG...]: runs a test program under Wine, as
# wine-run.sh does, and a second time only when Wine failed to start it: it
# ended in failure without a word of its own on standard output, and Wine
# said why it could not start it. A program that ran and failed is never run
# again, so a test that fails now and then still fails.
set -uo pipefail
runner=$(dirname "$0")/wine-run.sh
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# What Wine says when the program never started: its server went away as the
# program came up, or the loader could not be brought up.
not_started='Connection reset by peer|wine client error|could not load kernel32|could not exec the wine loader|wine: failed to (start|initialize)'
for attempt in 1 2; do
  code=0
  "$runner" "$@" >"$out" 2>"$err" || code=$?
  if (( code == 0 )) || [[ -s $out ]] || ! grep -q -E "$not_started" "$err"; then break; fi
  if (( attempt == 1 )); then
    echo "wine-test: Wine did not start $2 (exit code $code): once more" >&2
    cat "$err" >&2
  fi
done
cat "$out"
cat "$err" >&2
exit "$code"

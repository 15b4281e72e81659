#!/usr/bin/env bash
# Builds the web page and plays it in Debian's headless Chromium
# (tests/web/web_test.mjs), driven by puppeteer-core from npm. No browser is
# downloaded: the tests use /usr/bin/chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1
if [[ ! -d tests/web/node_modules/puppeteer-core ]] ||
  [[ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "== web tests"
node tests/web/web_test.mjs build/web

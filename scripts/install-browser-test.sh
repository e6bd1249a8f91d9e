#!/usr/bin/env bash
# Installs the driver of the browser test (playwright-core, pinned by tests/web/package-lock.json)
# into DIR/node_modules with npm; it drives the system's Chromium and downloads no browser.
set -euo pipefail
dir="${1:?usage: install-browser-test.sh DIR}"
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$dir"
cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$dir/"
cd "$dir"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
timeout 180 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error

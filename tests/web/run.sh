#!/usr/bin/env bash
# The workbench_browser test: finds node and Chromium (skips, exit 77, when either is missing or
# the driver cannot be installed), installs the driver once into the build directory, runs it.
set -uo pipefail
davuz="$1" davuzd="$2" web="$3" work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "workbench_browser: skipped: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "no node"
chromium="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$chromium" ] || skip "no chromium"
mkdir -p "$work"
if [ ! -f "$work/node_modules/playwright-core/package.json" ] ||
   ! cmp -s "$here/package-lock.json" "$work/package-lock.json"; then
  bash "$here/../../scripts/install-browser-test.sh" "$work" >"$work/npm.log" 2>&1 ||
    skip "playwright-core could not be installed (see $work/npm.log)"
fi
export DAVUZ_BIN="$davuz" DAVUZD_BIN="$davuzd" WORKBENCH_WEB="$web" WORKBENCH_WORK="$work" CHROMIUM="$chromium"
exec timeout -k 5 90 node "$here/workbench.mjs"

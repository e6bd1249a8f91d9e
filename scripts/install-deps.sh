#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Idempotent: does nothing when every package is present; uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libfmt-dev libcpp-httplib-dev
  libssl-dev zlib1g-dev libbrotli-dev openssl
  unixodbc-dev odbcinst tdsodbc libsqliteodbc
  clang libclang-rt-14-dev
)

# The browser test's: Chromium and a font with Chinese characters; node and npm only when no node
# is on PATH (a node from elsewhere brings its own npm). Installed when possible; without them
# the browser test skips.
browser_packages=(chromium fonts-wqy-microhei)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  browser_packages+=(nodejs npm)
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

browser_missing=()
for pkg in "${browser_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    browser_missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#browser_missing[@]} -eq 0 ]; then
  exit 0
fi

# Without a way to install, only what the build needs is an error.
cannot_install() {
  if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: $1; install these packages by hand: ${missing[*]}" >&2
    exit 1
  fi
  echo "install-deps: $1; the browser test will skip without: ${browser_missing[*]}" >&2
  exit 0
}

if ! command -v apt-get >/dev/null 2>&1; then
  cannot_install "apt-get is not available"
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    cannot_install "not root and no sudo"
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || [ ${#missing[@]} -eq 0 ]
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#browser_missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${browser_missing[*]} (for the browser test)"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${browser_missing[@]}" ||
    echo "install-deps: ${browser_missing[*]} could not be installed; the browser test will skip" >&2
fi

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless in a throw-away home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/tmp"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" TMPDIR="$sandbox/tmp"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export LC_ALL=C.UTF-8

cd "${TABULON_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" "$@"

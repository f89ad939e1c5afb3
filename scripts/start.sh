#!/usr/bin/env bash
# Installs what is missing, builds and starts Tabulon.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
exec "${TABULON_BUILD_DIR:-$root/build}/bin/tabulon" "$@"

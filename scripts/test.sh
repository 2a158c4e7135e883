#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test. Exits non-zero on any
# failure. Wiring tests run on Qt's offscreen platform; end-to-end tests start their own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
rm -rf "$build"
BUILD_DIR=$build bash "$root/scripts/build.sh"
cd "$build"
# Its own D-Bus session, so no stray bus daemon outlives the widgets under test.
exec dbus-run-session -- ctest --output-on-failure -j"$(nproc)" --timeout 300

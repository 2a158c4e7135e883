#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $BUILD_DIR) in the developers'
# configuration: warnings are errors here, unlike in a plain `cmake` configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARU_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated game and the editor against it.
# With a display both windows open there and the script waits for the editor to close.
# Without one both run under a private Xvfb; the script saves a screenshot and stops them.
set -euo pipefail
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh" -DVANTARU_BUILD_TESTS=OFF -DVANTARU_BUILD_BENCH=OFF

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x800x24 >"$build/xvfb.display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$build/xvfb.display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$build/xvfb.display")"
  echo "no display: running under Xvfb on $DISPLAY"
fi

"$build/sim/vantaru_sim" --running </dev/null >"$build/sim.log" 2>&1 &
pids+=($!)
"$build/src/app/vantaru_editor" &
editor=$!
pids+=($editor)

if ((headless)); then
  sleep 4
  shot="$build/editor-screenshot.png"
  "$build/tools/screen_grab" "$shot"
  echo "screenshot of the editor against the simulated game: $shot"
else
  wait "$editor" || true
fi

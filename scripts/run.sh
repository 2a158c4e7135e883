#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated game and the editor against it.
# With a display both windows open there and the script waits for the editor to close.
# Without one both run under a private Xvfb; the script saves a screenshot and stops them.
# --wine: the game is the simulated game built for Windows, run under Wine (wine64) in a prefix
# of the demo's own (build/wine-prefix; its first start sets it up, which takes a minute or two).
set -euo pipefail
wine=0
for arg in "$@"; do
  case "$arg" in
    --wine) wine=1 ;;
    *) echo "usage: $0 [--wine]" >&2; exit 2 ;;
  esac
done
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh" -DVANTARU_BUILD_TESTS=OFF -DVANTARU_BUILD_BENCH=OFF

pids=()
# Newest first: the editor closes while its display still runs, then the game, then Xvfb.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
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

if ((wine)); then
  exe="$build/sim/windows/vantaru_sim.exe"
  loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
  [ -f "$exe" ] || { echo "no $exe: the Windows build needs mingw-w64 (scripts/deps.sh)" >&2; exit 1; }
  [ -x "$loader" ] || { echo "Wine (wine64) is not installed" >&2; exit 1; }
  export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  echo "starting the game under Wine (prefix $WINEPREFIX)"
  "$loader" "$exe" --running </dev/null >"$build/sim.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -q '"VTR3--ORVANE.sh"' && break
    sleep 0.5
  done
else
  "$build/sim/vantaru_sim" --running </dev/null >"$build/sim.log" 2>&1 &
  pids+=($!)
fi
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
if ((wine)); then
  kill "${pids[@]}" 2>/dev/null || true
  "$(dirname "$loader")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
fi

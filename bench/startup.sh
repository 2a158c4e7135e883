#!/usr/bin/env bash
# Start-up of the editor against a minimal Qt window program, in one run on a private Xvfb:
# the median time from process start to its main window shown, over RUNS alternating starts.
#   bash bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-15}
probe=$build/bench/startup_probe

# A display file left by an earlier run must not be read before Xvfb has written its own.
rm -f "$build/startup.display"
Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x800x24 >"$build/startup.display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$build/startup.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$build/startup.display")"

editor=() minimal=() chinese=()
for _ in $(seq "$runs"); do
  editor+=("$("$probe" "Vantaru3内存修改器1.1版2012.10.06" "$build/src/app/vantaru_editor")")
  minimal+=("$("$probe" "minimal window" "$build/bench/minimal_window")")
  chinese+=("$("$probe" "minimal window" "$build/bench/minimal_window" --chinese)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
e=$(median "${editor[@]}")
m=$(median "${minimal[@]}")
c=$(median "${chinese[@]}")
echo "editor start-up median:                    $e ms"
echo "minimal window start-up median:            $m ms"
echo "minimal window with Chinese text, median:  $c ms"
awk -v e="$e" -v m="$m" -v c="$c" 'BEGIN {
  printf "ratio editor/minimal:                      %.2f\n", e / m
  printf "ratio editor/minimal with Chinese text:    %.2f\n", e / c
}'

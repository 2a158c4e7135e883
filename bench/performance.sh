#!/usr/bin/env bash
# The editor's costs in one run, each as a ratio against its reference:
#   - start-up to the window shown against a bare Qt window, with and without Chinese text
#     (bench/startup.sh: medians of RUNS alternating starts);
#   - attached to the simulated game and idle (every refresh timer running, no lock on): the share
#     of a core it uses and its system calls a second, process_vm_readv among them (strace -c
#     over SECONDS);
#   - the region text (the version text the watcher reads) against one 4-byte process_vm_readv
#     (bench_process_memory).
# After a build (the benchmarks included):
#   bash bench/performance.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-15}
seconds=${3:-10}
editor=$build/src/app/vantaru_editor
sim=$build/sim/vantaru_sim
for program in "$editor" "$sim" "$build/bench/bench_process_memory" "$build/bench/startup_probe"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build.sh)" >&2; exit 1; }
done
if ! command -v strace >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq strace >/dev/null
  else
    echo "strace is needed (Debian: strace)" >&2
    exit 1
  fi
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
state=$(mktemp -d)
export XDG_STATE_HOME=$state  # the journal of this run's own

echo "== start-up"
bash "$root/bench/startup.sh" "$build" "$runs"

echo
echo "== attached and idle, ${seconds} s"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
display_file=$(mktemp)
Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x800x24 >"$display_file" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
"$sim" </dev/null >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$editor" >/dev/null 2>&1 &
editor_pid=$!
pids+=($editor_pid)
sleep 5  # attached, every refresh running
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$editor_pid/stat"; }
before=$(cpu)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu)
end=$(date +%s.%N)
trace=$(mktemp)
timeout "$seconds" strace -c -f -p "$editor_pid" -o "$trace" 2>/dev/null || true
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" 'BEGIN {
  printf "share of one core:                         %.3f %%\n", 100 * (a - b) / t / (e - s)
}'
awk -v s="$seconds" '
  $NF == "process_vm_readv" { reads = $4 }
  $NF == "total" { total = $4 }
  END {
    printf "system calls a second:                     %.1f\n", total / s
    printf "process_vm_readv a second:                 %.1f\n", reads / s
  }' "$trace"
rm -f "$trace"

echo
echo "== region text against one system call"
"$build/bench/bench_process_memory" --benchmark_filter='BareProcessVmReadv|ReadRegionText' \
  --benchmark_format=csv 2>/dev/null | awk -F, '
  /^"BareProcessVmReadv"/ { bare = $4 }
  /^"ReadRegionText\/0"/ { small = $4 }
  /^"ReadRegionText\/1"/ { large = $4 }
  END {
    printf "one 4-byte process_vm_readv:               %.0f ns\n", bare
    printf "region text, 4 KiB region:                 %.0f ns (ratio %.2f)\n", small, small / bare
    printf "region text, 16 MiB region:                %.0f ns (ratio %.2f)\n", large, large / bare
  }'

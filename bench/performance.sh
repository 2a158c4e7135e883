#!/usr/bin/env bash
# The editor's costs in one run, each as a ratio against its reference:
#   - start-up to the window shown against a bare Qt window, with and without Chinese text
#     (bench/startup.sh: medians of RUNS alternating starts);
#   - attached to the simulated game and idle (every refresh timer running, no lock on): the share
#     of a core it uses and its system calls a second, process_vm_readv among them (strace -c
#     over SECONDS);
#   - attached to the simulated game standing in a battle, with the game's window in front and
#     every lock of the battle page switched on through its hotkey (as a player does it): system
#     calls a second against the target of 150 (strace -c over SECONDS);
#   - the region text (the version text the watcher reads) against one 4-byte process_vm_readv
#     (bench_process_memory);
#   - the write journal's costs (bench_journal): a typed write and "全部物品＝99" with against
#     without the journal, "全部恢复" of 10^4 places with 48 locks' places known against none,
#     and one period of every battle lock with the page "修改记录" shown against hidden.
# After a build (the benchmarks included):
#   bash bench/performance.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-15}
seconds=${3:-10}
editor=$build/src/app/vantaru_editor
sim=$build/sim/vantaru_sim
for program in "$editor" "$sim" "$build/bench/bench_process_memory" "$build/bench/startup_probe" \
  "$build/bench/bench_journal"; do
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
for tool in xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh installs it)" >&2; exit 1; }
done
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
# The simulated game takes its commands (a battle, the focus) through a pipe the script keeps
# open; it answers each with one line.
mkfifo "$state/sim.in"
"$sim" <"$state/sim.in" >"$state/sim.out" 2>&1 &
sim_pid=$!
pids+=($sim_pid)
exec 3>"$state/sim.in"
sim_command() {
  local before
  before=$(wc -l <"$state/sim.out")
  echo "$1" >&3
  for _ in $(seq 50); do
    [ "$(wc -l <"$state/sim.out")" -gt "$before" ] && return 0
    sleep 0.1
  done
  echo "the simulated game did not answer \"$1\"" >&2
  return 1
}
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
# strace -c's summary: the calls a second in all and of some system calls.
calls_a_second() {
  awk -v s="$seconds" -v names="$*" '
    BEGIN { n = split(names, wanted, " ") }
    { count[$NF] = $4 }
    END {
      printf "system calls a second:                     %.1f\n", count["total"] / s
      for (i = 1; i <= n; i++) printf "%-43s%.1f\n", wanted[i] " a second:", count[wanted[i]] / s
    }' "$trace"
}
timeout "$seconds" strace -c -f -p "$editor_pid" -o "$trace" 2>/dev/null || true
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" 'BEGIN {
  printf "share of one core:                         %.3f %%\n", 100 * (a - b) / t / (e - s)
}'
calls_a_second process_vm_readv

echo
echo "== every battle lock on, in a battle, ${seconds} s"
# The game stands in a battle with its window in front, so the hotkeys are live once the next
# character refresh has renewed them; then every lock of the battle page is switched on with its
# hotkey (src/link/hotkey_table_entries.cpp). "打不还手" (Shift+1) and "自动死亡" (Shift+2)
# exclude each other: the first stays on, so 32 locks run.
sim_command focus
sim_command "mode 6"
sleep 2.5
for key in alt+F2 ctrl+F2 shift+F2 alt+F3 ctrl+F3 shift+F3 ctrl+shift+F4 ctrl+F4 shift+F4 \
  alt+F6 ctrl+F6 shift+F6 alt+F7 ctrl+F7 shift+F7 alt+F9 ctrl+F9 shift+F9 alt+F10 ctrl+F10 \
  shift+F10 alt+F11 ctrl+F11 shift+F11 alt+F12 ctrl+F12 shift+F12 alt+1 ctrl+1 shift+1 alt+2 \
  ctrl+2 shift+2; do
  xdotool key "$key"
  sleep 0.05
done
sleep 2  # the locks' first periods have written what they hold
# That the locks are at work, read from the game: the beneficial statuses member 1 holds.
held=$(python3 - "$sim_pid" <<'PY'
import struct, sys
with open("/proc/%s/mem" % sys.argv[1], "rb") as mem:
    def word(address):
        mem.seek(address)
        return struct.unpack("<I", mem.read(4))[0]
    record = word(word(0xBFDA74) + 0x10) + 0x24C  # the game context's battle data, slot 0
    mem.seek(record + 0x22A)
    flags = mem.read(26)
    print(sum(1 for status in (5, 7, 9, 11, 19, 20, 21, 22, 25) if flags[status]))
PY
)
echo "beneficial statuses member 1 holds:         $held of 9"
timeout "$seconds" strace -c -f -p "$editor_pid" -o "$trace" 2>/dev/null || true
calls_a_second process_vm_readv process_vm_writev poll
awk -v s="$seconds" '$NF == "total" {
  printf "ratio to the target of 150 a second:       %.2f\n", $4 / s / 150 }' "$trace"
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

echo
echo "== the write journal's costs"
# One run per pair: Google Benchmark's CSV output stops at a benchmark whose counters differ
# from the first one's.
for pair in TypedWrite AllItemsEmpty RestoreAllTenThousand LockPeriodJournalPage; do
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_journal" --benchmark_filter="^BM_$pair" \
    --benchmark_format=csv 2>/dev/null
done | awk -F, '
  { gsub(/"/, "", $1); t[$1] = $4; unit[$1] = $5 }
  function ratio(label, with, without) {
    printf "%-42s %.2f (%s %s against %s %s)\n", label, t[with] / t[without], t[with], unit[with],
      t[without], unit[without]
  }
  END {
    ratio("typed write, with/without journal:", "BM_TypedWriteWithJournal", "BM_TypedWriteWithoutJournal")
    ratio("全部物品＝99, with/without journal:", "BM_AllItemsEmptyWithJournal", "BM_AllItemsEmptyWithoutJournal")
    ratio("全部恢复 10^4 places, 48 locks/none:", "BM_RestoreAllTenThousandPlacesWith48Locks",
      "BM_RestoreAllTenThousandPlaces")
    ratio("lock period, journal page shown/hidden:", "BM_LockPeriodJournalPageShown",
      "BM_LockPeriodJournalPageHidden")
    printf "%-42s %.3f ms\n", "lock period with the page shown:", t["BM_LockPeriodJournalPageShown"] / 1000
  }'

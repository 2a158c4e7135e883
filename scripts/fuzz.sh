#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzzing build for a fixed time each, starting from its
# checked-in seed corpus (fuzz/corpus/<target>; the corpus itself is left unchanged). Prints
# runs and runs per second per target; exits non-zero when any target finds a fault, leaving
# the input that shows it as <build>/fuzz/<target>-crash-... to replay with `<target> <file>`.
#   bash scripts/fuzz.sh [build dir, default build-asan] [seconds per target, default 10]
# A longer local run, ten minutes a target:  bash scripts/fuzz.sh build-asan 600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for seeds in "$root"/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  fuzzer="$build/fuzz/$name"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer is not built" >&2
    status=1
    continue
  fi
  mkdir -p "$work/$name"
  log="$work/$name.log"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$build/fuzz/$name-" "$work/$name" "$seeds" \
      >"$log" 2>&1; then
    status=1
    echo "fuzz: $name found a fault:" >&2
    tail -n 60 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  printf 'fuzz: %-22s %12s runs in %ss, %10s runs/s\n' "$name" "${runs:-?}" "$seconds" "${rate:-?}"
done
exit "$status"

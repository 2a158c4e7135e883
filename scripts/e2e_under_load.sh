#!/usr/bin/env bash
# Runs the end-to-end and Wine tests (ctest labels e2e and wine) several times while busy loops
# keep every core loaded, as on a contributor's laptop that is compiling or a shared CI machine,
# and prints how often each test passed and failed. Builds first when the build folder has no
# tests yet. Exits non-zero when any run had a failure.
#
#   bash scripts/e2e_under_load.sh [-n RUNS] [-k BUSY_LOOPS] [-i] [BUILD_DIR]
#     -n RUNS        loaded runs (default 5)
#     -k BUSY_LOOPS  busy loops beside the tests (default: one per core)
#     -i             one idle run first, for the time per run without load
#     BUILD_DIR      default build/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
loops=$(nproc)
idle=0
while getopts "n:k:i" option; do
  case $option in
    n) runs=$OPTARG ;;
    k) loops=$OPTARG ;;
    i) idle=1 ;;
    *) sed -n 2,11p "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-$root/build}
[[ $runs =~ ^[0-9]+$ && $loops =~ ^[0-9]+$ ]] || { echo "RUNS and BUSY_LOOPS are numbers" >&2; exit 2; }

if [ ! -f "$build/CTestTestfile.cmake" ]; then
  bash "$root/scripts/deps.sh"
  BUILD_DIR=$build bash "$root/scripts/build.sh"
fi

results=$(mktemp -d)
export XDG_STATE_HOME=$results/state  # the editor's journal: this run's own
busy=()
stop_load() {
  ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null || true
  busy=()
}
trap 'stop_load; rm -rf "$results"' EXIT

# One run of both labels; its JUnit report and its wall time in seconds.
run_once() {
  local name=$1 start end
  start=$(date +%s)
  (cd "$build" && dbus-run-session -- ctest -L 'e2e|wine' -j"$(nproc)" --timeout 600 \
    --output-junit "$results/$name.xml" >"$results/$name.log" 2>&1) || true
  end=$(date +%s)
  echo $((end - start)) >"$results/$name.seconds"
  printf '%-8s %4ss  %s\n' "$name" "$((end - start))" "$(grep -E 'tests passed|tests failed' \
    "$results/$name.log" | tail -1)"
}

if ((idle)); then run_once idle; fi
for ((k = 0; k < loops; ++k)); do
  (while :; do :; done) &
  busy+=($!)
done
echo "load: $loops busy loops on $(nproc) cores"
for ((r = 1; r <= runs; ++r)); do run_once "loaded$r"; done
stop_load

python3 - "$results" "$runs" "$idle" <<'EOF'
import glob, os, sys
import xml.etree.ElementTree as ET

folder, runs, idle = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"
tally, failed_runs = {}, 0
for r in range(1, runs + 1):
    path = os.path.join(folder, f"loaded{r}.xml")
    if not os.path.exists(path):
        failed_runs += 1
        continue
    any_failure = False
    for case in ET.parse(path).getroot().iter("testcase"):
        status = case.get("status", "run")
        if case.find("failure") is not None or status == "fail":
            outcome = "failed"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            outcome = "skipped"
        else:
            outcome = "passed"
        any_failure |= outcome == "failed"
        counts = tally.setdefault(case.get("name"), {"passed": 0, "failed": 0, "skipped": 0})
        counts[outcome] += 1
    failed_runs += any_failure

width = max((len(n) for n in tally), default=10)
print(f"\n{'test':<{width}}  passed  failed  skipped")
for name in sorted(tally, key=lambda n: (-tally[n]["failed"], n)):
    c = tally[name]
    print(f"{name:<{width}}  {c['passed']:6}  {c['failed']:6}  {c['skipped']:7}")

def seconds(name):
    with open(os.path.join(folder, name + ".seconds")) as f:
        return int(f.read())

loaded = [seconds(f"loaded{r}") for r in range(1, runs + 1)]
if loaded:
    line = f"\ntime per loaded run: {sum(loaded) / len(loaded):.0f} s (min {min(loaded)}, max {max(loaded)})"
    if idle:
        line += f"; idle run: {seconds('idle')} s"
    print(line)
passed = sum(c["passed"] for c in tally.values())
failed = sum(c["failed"] for c in tally.values())
skipped = sum(c["skipped"] for c in tally.values())
print(f"runs with a failure: {failed_runs} of {runs}")
print(f"{passed} passed, {failed} failed, {skipped} skipped")
sys.exit(1 if failed_runs else 0)
EOF

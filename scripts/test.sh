#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every check. Exits non-zero on any
# failure. Wiring tests run on Qt's offscreen platform; end-to-end tests start their own Xvfb.
#   1. the developers' build (GCC, warnings are errors): every test;
#   2. the Release build a packager makes (plain cmake, warnings stay warnings), installed
#      into a staging prefix;
#   3. clang with AddressSanitizer + UndefinedBehaviorSanitizer (leaks count): every test again,
#      then each fuzzer for FUZZ_SECONDS (default 10) on its seed corpus;
#   4. clang with ThreadSanitizer: the tests of the hotkey poll, the journal's file writer, the X11
#      keyboard, the timers, the watcher and the registry worker's thread;
#   5. the Windows build (scripts/build_windows.sh: Qt for Windows built once into its cache, the
#      editor, the Windows simulated game and the backends' tests with mingw-w64, the portable
#      zip), then its tests under Wine: the backends' tests against the Windows simulated game and
#      the Windows editor beside it (the developers' build's e2e_windows_editor_test).
#   6. the packages (scripts/package_deb.sh, scripts/package_portable.sh from step 2's Release
#      build) and their proof on fresh minimal Debian 12 systems (scripts/check_packages.sh:
#      the system is made once into ~/.cache/vantaru/, then unpacked per run).
# CHECKING_BUILDS=0 stops after step 2 (a quicker local run); CI runs every step. WINDOWS_BUILD=0
# leaves out step 5 only, PACKAGES=0 step 6 only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=$(nproc)
bash "$root/scripts/deps.sh"

# A developer's shared compiler cache is used when there is one; CI starts without.
launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The editor's write journal goes to the state folder: the tests' own, not the user's.
export XDG_STATE_HOME=$build-state
rm -rf "$XDG_STATE_HOME"
stage() { printf '\n=== %s (%s)\n' "$1" "$(date +%T)"; }
# Each test suite under its own D-Bus session, so no stray bus daemon outlives the widgets.
run_ctest() { (cd "$1" && shift && dbus-run-session -- ctest --output-on-failure -j"$jobs" \
  --timeout 300 "$@"); }

stage "developer build and every test"
rm -rf "$build"
# The Windows editor is built into the developers' build tree (step 5); its tests there skip
# until then.
windows=$build/windows
BUILD_DIR=$build bash "$root/scripts/build.sh" "${launcher[@]}" -DVANTARU_WINDOWS_BUILD_DIR="$windows"
run_ctest "$build"

stage "Release build, installed"
release=$build-release
rm -rf "$release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DVANTARU_BUILD_TESTS=OFF \
  -DVANTARU_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$release" -j"$jobs" --target vantaru_editor
cmake --install "$release" --prefix "$release/stage" >/dev/null
cmake -DBUILD_DIR="$release" -DSTAGE="$release/stage" -P "$root/tests/install/check_install.cmake"

[ "${CHECKING_BUILDS:-1}" = 1 ] || exit 0

supp=$root/tests/sanitizers
show_reports() {
  if compgen -G "$reports/*" >/dev/null; then
    echo "sanitizer reports:" >&2
    cat "$reports"/* >&2
    return 1
  fi
}
trap 'status=$?; [ $status -eq 0 ] || show_reports || true; exit $status' EXIT
# Reports of the programs the end-to-end tests start (the editor, the simulated game) go to
# files; any file there fails the run, like a report of a test itself.
reports=$build-sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"

stage "AddressSanitizer + UndefinedBehaviorSanitizer: every test, then the fuzzers"
asan=$build-asan
rm -rf "$asan"
CC=clang CXX=clang++ cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTARU_WERROR=ON -DVANTARU_SANITIZE=address,undefined -DVANTARU_FUZZ=ON \
  -DVANTARU_BUILD_BENCH=OFF -DVANTARU_WINDOWS_BUILD_DIR="$windows" "${launcher[@]}" >/dev/null
cmake --build "$asan" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp:log_path=$reports/ubsan"
run_ctest "$asan"
bash "$root/scripts/fuzz.sh" "$asan" "${FUZZ_SECONDS:-10}"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

stage "ThreadSanitizer: hotkeys, journal writer, X11 keyboard, timers, watcher, registry worker"
tsan=$build-tsan
tsan_tests=(link_hotkeys_test link_write_journal_test link_x11_keyboard_test link_game_watcher_test
  link_registry_test shell_lock_switch_test pages_battle_groups_test pages_misc_groups_test app_editor_test)
rm -rf "$tsan"
CC=clang CXX=clang++ cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTARU_WERROR=ON -DVANTARU_SANITIZE=thread -DVANTARU_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$tsan" -j"$jobs" --target "${tsan_tests[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp:log_path=$reports/tsan"
for name in "${tsan_tests[@]}"; do
  program=$(find "$tsan/tests" -name "$name" -type f -perm -u+x | head -n1)
  echo "--- $name"
  (cd "$(dirname "$program")" && QT_QPA_PLATFORM=offscreen dbus-run-session -- "$program" \
    --gtest_brief=1)
done
unset TSAN_OPTIONS
show_reports

if [ "${WINDOWS_BUILD:-1}" = 1 ]; then
  stage "Windows build with mingw-w64, its tests under Wine"
  WINDOWS_BUILD_DIR=$windows bash "$root/scripts/build_windows.sh" "${launcher[@]}"
  # Built now, so nothing these tests need may be missing: a skip would hide a failure.
  VANTARU_WINDOWS_TESTS_REQUIRED=1 run_ctest "$build" --no-tests=error -R '^WindowsEditorE2E[.]'
fi
if [ "${PACKAGES:-1}" = 1 ]; then
  stage "packages: the .deb and the portable build, tried on fresh Debian 12 systems"
  export PACKAGE_DIR=$build/packages
  bash "$root/scripts/package_deb.sh"
  PORTABLE_BUILD_DIR=$release bash "$root/scripts/package_portable.sh"
  bash "$root/scripts/check_packages.sh"
fi
stage "all checks passed"

#!/usr/bin/env bash
# Builds the editor for 64-bit Windows (vantaru_editor.exe) and the Windows simulated game
# (vantaru_sim.exe) with mingw-w64, and packs the portable zip a Windows player unzips and runs:
# the editor, its Qt DLLs and plugins, the mingw runtime DLLs and a short README.
#
#   WINDOWS_BUILD_DIR  where to build (default build/windows/ at the root)
#   VANTARU_WERROR     ON (default) makes warnings errors, as in the developers' Linux build
#   Further arguments go to the editor's CMake configuration (e.g. a compiler launcher).
#
# Optimised at -O2, as the Linux developers' build: GCC 12 reports false -Wrestrict warnings
# inside libstdc++ at -O3.
#
# Qt for Windows comes from scripts/qt_windows.sh (built once, then cached). The last line
# printed is the zip's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build/windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mingw=x86_64-w64-mingw32

fail() {
  echo "build_windows.sh: $*" >&2
  exit 1
}
step() { echo "build_windows.sh: $* ($(date +%H:%M:%S))" >&2; }

for tool in $mingw-g++-posix $mingw-objdump $mingw-strip cmake ninja zip; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/deps.sh installs it)"
done

qt=$(bash "$root/scripts/qt_windows.sh" | tail -n 1) || fail "Qt for Windows could not be built"
[ -d "$qt/lib/cmake/Qt6" ] || fail "no Qt for Windows in '$qt'"

mkdir -p "$build"
step "configuring the editor for Windows in $build/editor"
cmake -S "$root" -B "$build/editor" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVANTARU_WERROR="${VANTARU_WERROR:-ON}" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "$@" >"$build/editor-configure.log" 2>&1 ||
  fail "configuring failed; see $build/editor-configure.log"
targets=(vantaru_editor)
# The Windows backends' tests, when GoogleTest's sources are there (Debian's libgtest-dev).
[ -f /usr/src/googletest/CMakeLists.txt ] && targets+=(link_windows_test window_text_windows_test)
step "building ${targets[*]}"
cmake --build "$build/editor" --parallel "$(nproc)" --target "${targets[@]}" ||
  fail "building the editor failed"

step "building the Windows simulated game"
cmake -S "$root/sim/windows" -B "$build/sim" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release >"$build/sim-configure.log" 2>&1 ||
  fail "configuring the simulated game failed; see $build/sim-configure.log"
cmake --build "$build/sim" --parallel "$(nproc)" || fail "building the simulated game failed"

# The folder a player unzips: the program, Qt beside it, the plugins in the subfolders Qt
# looks in next to the program, the compiler's runtime.
version=$(bash "$root/scripts/version.sh")
name=vantaru-editor-$version-windows-x86_64
dist=$build/$name
step "packing $name.zip"
rm -rf "$dist" "$build"/vantaru-editor-*windows-x86_64 "$build"/vantaru-editor-*windows-x86_64.zip
mkdir -p "$dist/platforms" "$dist/styles"
cp "$build/editor/src/app/vantaru_editor.exe" "$dist/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$dist/"
cp "$qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$($mingw-g++-posix -print-file-name="$dll")
  [ -f "$found" ] || found=/usr/$mingw/lib/$dll
  [ -f "$found" ] || fail "the mingw runtime has no $dll"
  cp "$found" "$dist/"
done
$mingw-strip --strip-unneeded "$dist"/*.dll "$dist"/*.exe "$dist"/*/*.dll

# Every DLL a packed file imports is packed too, or comes with Windows.
system_dlls='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|imm32|winmm|ws2_32|version|netapi32|userenv|uxtheme|dwmapi|d3d9|d3d11|d3d12|dxgi|dwrite|shcore|setupapi|authz|mpr|wtsapi32|ntdll|msvcrt|crypt32|bcrypt|secur32|comctl32|uiautomationcore|api-ms-win-.*)\.dll$'
for file in "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll; do
  while read -r needed; do
    lower=${needed,,}
    [[ $lower =~ $system_dlls ]] && continue
    [ -f "$dist/$needed" ] || fail "$(basename "$file") needs $needed, which is not packed"
  done < <($mingw-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

sed "s/@VERSION@/$version/g" "$root/data/windows/README.txt" >"$dist/README.txt"

# The tests' folder: the backends' tests with the DLLs they load (run by the e2e tests of the
# Linux build under Wine, or on Windows).
rm -rf "$build/tests"
if [ -f "$build/editor/tests/windows/link_windows_test.exe" ]; then
  mkdir -p "$build/tests"
  cp "$build/editor/tests/windows/link_windows_test.exe" "$dist"/Qt6Core.dll "$dist"/lib*.dll \
    "$build/tests/"
  # The window's test draws the editor's window: the GUI DLLs and plugins as the zip has them.
  if [ -f "$build/editor/tests/windows/window_text_windows_test.exe" ]; then
    cp "$build/editor/tests/windows/window_text_windows_test.exe" "$dist"/Qt6Gui.dll \
      "$dist"/Qt6Widgets.dll "$build/tests/"
    cp -r "$dist/platforms" "$dist/styles" "$build/tests/"
  fi
fi
(cd "$build" && zip -q -r -9 "$name.zip" "$name")
step "$(du -h "$build/$name.zip" | cut -f1) zip, $(find "$dist" -type f | wc -l) files"
echo "$build/$name.zip"

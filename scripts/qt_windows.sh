#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, the windows platform plugin and the
# windowsvista style) from Debian's own qt6-base source package of the host Qt's version, with
# Debian's mingw-w64 (posix threads) and the host Qt's tools. The result lands in a cache folder
# outside any build tree and is reused while the Qt version and the options below match; the
# script prints that folder's path as its last line.
#
#   VANTARU_QT_WINDOWS_CACHE  the cache folder (default ~/.cache/vantaru/qt6-windows-<version>-<hash>)
#   VANTARU_QT_WINDOWS_WORK   where the source is fetched and built (default ~/.cache/vantaru/work)
#   VANTARU_QT_WINDOWS_JOBS   parallel build jobs (default: the number of cores)
#
# Only Debian's mirror is reached: a deb-src entry for the mirror the system's sources already
# name is added when apt knows no source package yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

fail() {
  echo "qt_windows.sh: $*" >&2
  exit 1
}
step() { echo "qt_windows.sh: $* ($(date +%H:%M:%S))" >&2; }

# What the build needs on the host.
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix cmake ninja apt-get \
  dpkg-source dpkg-query sha256sum; do
  command -v "$tool" >/dev/null ||
    fail "'$tool' is missing (scripts/deps.sh installs g++-mingw-w64-x86-64-posix, cmake, ninja-build, dpkg-dev)"
done
deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  fail "the host Qt (qt6-base-dev) is not installed; its tools build Qt for Windows"
[ -d /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo ] ||
  fail "the host Qt's tools (qt6-base-dev-tools) are not installed"
# 6.4.2+dfsg-10 -> 6.4.2
qt_version=${deb_version%%[+-]*}
qt_version=${qt_version#*:}

# Everything that shapes the result goes into the options hash: a change rebuilds the cache.
configure_options=(
  -xplatform win32-g++ -qt-host-path /usr -release -shared
  -nomake tests -nomake examples
  -no-opengl -no-feature-vulkan -no-direct2d -no-dbus -no-icu
  -no-feature-network -no-feature-sql -no-feature-testlib -no-feature-concurrent
  -no-feature-xml -no-feature-printsupport
  -qt-zlib -qt-pcre -qt-harfbuzz -qt-libpng -no-libjpeg -no-gif -no-freetype
  # Debian's source drops the Wintab headers (their licence); the editor takes no tablet input.
  -no-feature-tabletevent
)
# Bumped when the source patches below change.
patch_level=1
options_hash=$(printf '%s\n' "$deb_version" "${configure_options[@]}" "patch $patch_level" \
  "$(cat "$toolchain")" | sha256sum | cut -c1-12)
cache=${VANTARU_QT_WINDOWS_CACHE:-$HOME/.cache/vantaru/qt6-windows-$qt_version-$options_hash}
stamp=$cache/.vantaru-qt-windows
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$deb_version $options_hash" ]; then
  step "Qt $qt_version for Windows is cached"
  echo "$cache"
  exit 0
fi

work=${VANTARU_QT_WINDOWS_WORK:-$HOME/.cache/vantaru/work}/qt6-base-$deb_version
jobs=${VANTARU_QT_WINDOWS_JOBS:-$(nproc)}
mkdir -p "$work"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Writes deb-src twins of the system's Debian (non-security) entries, in both source formats.
add_deb_src() {
  local list=/etc/apt/sources.list.d/vantaru-deb-src.sources one_line=/etc/apt/sources.list.d/vantaru-deb-src.list
  local stanzas lines
  stanzas=$(cat /dev/null /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
    BEGIN { RS = ""; FS = "\n" }
    {
      uris = ""; debian = 0; types = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^Types:/ && ($i " ") ~ /[ \t]deb[ \t]/) types = 1
        if ($i ~ /^URIs:/ && $i ~ /\/debian\/?([ \t]|$)/) debian = 1
      }
      if (!types || !debian) next
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^#/) continue
        if ($i ~ /^Types:/) print "Types: deb-src"; else print $i
      }
      print ""
    }')
  lines=
  if [ -f /etc/apt/sources.list ]; then
    lines=$(awk '$1 == "deb" && $0 ~ /\/debian\/? / { $1 = "deb-src"; print }' /etc/apt/sources.list)
  fi
  [ -n "$stanzas$lines" ] || fail "the system's apt sources name no Debian mirror to add a deb-src entry for"
  if [ -n "$stanzas" ]; then
    printf '%s\n' "$stanzas" | "${sudo_cmd[@]}" tee "$list" >/dev/null
  fi
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee "$one_line" >/dev/null
  fi
  step "added a deb-src entry for Debian's mirror; updating apt's lists"
  "${sudo_cmd[@]}" apt-get update -qq || fail "apt-get update failed"
}

# dpkg-source unpacks into <package>-<upstream version>: qt6-base-6.4.2+dfsg
src=$work/qt6-base-${deb_version%-*}
if [ ! -f "$src/.vantaru-patched-$patch_level" ]; then
  rm -rf "$src"
  if ! apt-get source --print-uris "qt6-base=$deb_version" 2>/dev/null | grep -q "\.dsc'"; then
    add_deb_src
    apt-get source --print-uris "qt6-base=$deb_version" 2>/dev/null | grep -q "\.dsc'" ||
      fail "Debian's mirror offers no source package qt6-base $deb_version"
  fi
  step "fetching Debian's qt6-base $deb_version source"
  (cd "$work" && apt-get source -qq "qt6-base=$deb_version" >/dev/null) ||
    fail "apt-get source qt6-base=$deb_version failed"
  [ -d "$src" ] || fail "the unpacked source is not where expected: $src"

  # Qt 6.4's Windows platform plugin sets up the DirectWrite font database whenever
  # directwrite3 is on, but that database draws through Direct2D, which this build leaves out.
  integration=$src/src/plugins/platforms/windows/qwindowsintegration.cpp
  grep -q 'QT_CONFIG(directwrite3)' "$integration" || fail "$integration: no DirectWrite guard to patch"
  sed -i 's/^#\( *\)if QT_CONFIG(directwrite3)$/#\1if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$integration"
  touch "$src/.vantaru-patched-$patch_level"
fi

build=$work/build-$options_hash
if [ ! -f "$build/build.ninja" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  step "configuring Qt $qt_version for Windows into $cache"
  (cd "$build" && "$src/configure" -prefix "$cache" "${configure_options[@]}" -- \
    -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$build/configure.log" 2>&1 ||
    fail "configuring Qt failed; see $build/configure.log"
fi

step "building Qt $qt_version for Windows with $jobs jobs"
cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1 ||
  fail "building Qt failed; see $build/build.log"

step "installing into $cache"
rm -rf "$cache"
cmake --install "$build" --strip >"$build/install.log" 2>&1 ||
  fail "installing Qt failed; see $build/install.log"
for dll in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll plugins/platforms/qwindows.dll \
  plugins/styles/qwindowsvistastyle.dll; do
  [ -f "$cache/$dll" ] || fail "the build made no $dll"
done
echo "$deb_version $options_hash" >"$stamp"
step "Qt $qt_version for Windows is ready"
echo "$cache"

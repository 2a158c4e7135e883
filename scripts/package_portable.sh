#!/usr/bin/env bash
# Builds the portable Linux build: vantaru-editor-<version>-linux-x86_64.tar.gz in
# build/packages/ (or $PACKAGE_DIR). One folder a player unpacks anywhere and starts with its
# launcher: the program, its sound module, Qt's xcb platform plugin, a qt.conf and every library
# these need that a desktop does not always have (Qt, ICU, glib, the xcb utility libraries, ...).
# What every desktop has stays out: glibc, libstdc++, the X11 and GL client libraries,
# fontconfig and freetype (with the libraries they bring), and the sound server's client (the
# sound module is loaded at the first sound; without PulseAudio's client it stays silent).
#
# Every packed file carries DT_RPATH (not DT_RUNPATH): the loader searches it before
# LD_LIBRARY_PATH, so Steam's runtime, which sets LD_LIBRARY_PATH to its own libraries, cannot
# put other Qt or ICU builds in place of the packed ones. The last line printed is the
# tarball's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$root/build/packages}
build=${PORTABLE_BUILD_DIR:-$root/build/portable}
version=$(bash "$root/scripts/version.sh")
name=vantaru-editor-$version-linux-x86_64

fail() {
  echo "package_portable.sh: $*" >&2
  exit 1
}
step() { echo "package_portable.sh: $* ($(date +%H:%M:%S))" >&2; }

for tool in cmake objdump readelf ldd tar strip patchelf; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/deps.sh installs it)"
done

launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A build tree of its own, configured for Release. A tree that exists already (scripts/test.sh
# hands over its Release build) is used as it is: only the two targets are brought up to date.
if [ ! -f "$build/CMakeCache.txt" ]; then
  step "configuring a Release build in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTARU_BUILD_TESTS=OFF \
    -DVANTARU_BUILD_BENCH=OFF "${launcher[@]}" >"$build.configure.log" 2>&1 ||
    fail "configuring failed; see $build.configure.log"
fi
step "building the program in $build"
cmake --build "$build" -j"$(nproc)" --target vantaru_editor vantaru_prompt_sounds ||
  fail "building the program failed"

dist=$out/$name
rm -rf "$dist" "$out/$name.tar.gz"
mkdir -p "$out"
cmake --install "$build" --prefix "$dist" >/dev/null || fail "installing into $dist failed"
program=$dist/bin/vantaru_editor
module=$(find "$dist/lib" -name libvantaru_prompt_sounds.so | head -n 1)
[ -x "$program" ] && [ -n "$module" ] || fail "the install holds no program or no sound module"
# The manual page and the desktop entry belong to an installed package, not to this folder.
rm -rf "$dist/share"

qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
mkdir -p "$dist/plugins/platforms"
cp "$qt_plugins/platforms/libqxcb.so" "$dist/plugins/platforms/"
# Qt looks for its plugins beside the prefix that qt.conf names (relative to the program's folder).
printf '[Paths]\nPrefix = ..\nPlugins = plugins\n' >"$dist/bin/qt.conf"

# What a desktop has: by file name, and the tree below it is the desktop's too.
system='^(ld-linux-x86-64|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libstdc\+\+|libgcc_s|libX11|libX11-xcb|libxcb|libXau|libXdmcp|libXext|libXi|libXtst|libXrender|libXfixes|libXrandr|libXcursor|libXinerama|libGL|libGLX|libGLdispatch|libEGL|libOpenGL|libGLESv2|libgbm|libdrm|libfontconfig|libfreetype|libexpat|libpng16|libz|libbrotlidec|libbrotlicommon|libbz2|libpulse|libpulse-simple|libpulsecommon-[0-9.]*|libasound|libpipewire-[0-9.]*|libjack)\.so'
# Where each library name resolves on this machine, from the loader itself.
declare -A where
roots=("$program" "$module" "$dist/plugins/platforms/libqxcb.so")
while read -r soname arrow path _; do
  [ "$arrow" = "=>" ] && [ -f "$path" ] && where[$soname]=$path
done < <(for r in "${roots[@]}"; do LD_LIBRARY_PATH= ldd "$r"; done)
declare -A packed
queue=("${roots[@]}")
while ((${#queue[@]})); do
  elf=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r needed; do
    [[ $needed =~ $system ]] && continue
    [ -n "${packed[$needed]:-}" ] && continue
    [ -f "$dist/lib/$needed" ] && continue
    path=${where[$needed]:-}
    [ -n "$path" ] || fail "$(basename "$elf") needs $needed, which this machine does not have"
    packed[$needed]=$path
    cp -L "$path" "$dist/lib/$needed"
    queue+=("$dist/lib/$needed")
  done < <(objdump -p "$elf" | sed -n 's/^\s*NEEDED\s*//p')
done
# DT_RPATH (--force-rpath; not DT_RUNPATH) to the packed libraries on every packed file: the
# loader searches a DT_RPATH before LD_LIBRARY_PATH, a DT_RUNPATH after it. The program's
# DT_RPATH covers the libraries it loads; each file carries its own all the same, so a library
# that Qt loads for a plugin finds its siblings too.
rpath_to_lib() { echo "\$ORIGIN/$(realpath --relative-to="$(dirname "$1")" "$dist/lib")"; }
for elf in "$program" "$module" "$dist"/lib/*.so* "$dist"/plugins/*/*.so; do
  patchelf --force-rpath --set-rpath "$(rpath_to_lib "$elf")" "$elf" ||
    fail "patchelf cannot set the rpath of $elf"
  readelf -d "$elf" | grep -q '(RPATH)' && ! readelf -d "$elf" | grep -q '(RUNPATH)' ||
    fail "$elf has no DT_RPATH or has a DT_RUNPATH"
done
strip --strip-unneeded "$program" "$module" "$dist"/lib/*.so* "$dist"/plugins/*/*.so

cp "$root/data/portable/vantaru_editor" "$dist/vantaru_editor"
chmod +x "$dist/vantaru_editor"
# The newest glibc symbol version any packed file asks for: the oldest glibc it runs on.
glibc=$(for f in "$program" "$module" "$dist"/lib/*.so* "$dist"/plugins/*/*.so; do
  objdump -T "$f" | grep -o 'GLIBC_[0-9.]*'
done | sort -u -V | tail -n 1 | sed 's/GLIBC_//')
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" "$root/data/portable/README.txt" \
  >"$dist/README.txt"

(cd "$out" && tar -czf "$name.tar.gz" "$name")
step "$(du -sh "$dist" | cut -f1) folder, $(du -h "$out/$name.tar.gz" | cut -f1) tar.gz, ${#packed[@]} libraries packed, glibc $glibc or later"
echo "$out/$name.tar.gz"

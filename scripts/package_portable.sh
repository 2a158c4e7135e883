#!/usr/bin/env bash
# Builds the portable Linux build: vantaru-editor-<version>-linux-x86_64.tar.gz in
# build/packages/ (or $PACKAGE_DIR). One folder a player unpacks anywhere and starts with its
# launcher: the program, its sound module, Qt's xcb platform plugin, a qt.conf and every library
# these need that a desktop does not always have (Qt, ICU, glib, the xcb utility libraries, ...).
# What every desktop has stays out: glibc, libstdc++, the X11 and GL client libraries,
# fontconfig and freetype (with the libraries they bring), and the sound server's client (the
# sound module is loaded at the first sound; without PulseAudio's client it stays silent).
#
# The program and the module carry DT_RPATH (not DT_RUNPATH): the loader searches it before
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

for tool in cmake objdump readelf ldd tar strip; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/deps.sh installs it)"
done

launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A build tree of its own, configured for Release; a tree that exists already (scripts/test.sh
# hands over its Release build) keeps its configuration and is only linked again.
fresh=()
[ -f "$build/CMakeCache.txt" ] ||
  fresh=(-DCMAKE_BUILD_TYPE=Release -DVANTARU_BUILD_TESTS=OFF -DVANTARU_BUILD_BENCH=OFF)
step "building the program in $build"
# bin/ and lib/ in one folder; the sound module in lib/vantaru-editor/, as the program expects.
cmake -S "$root" -B "$build" "${fresh[@]}" \
  -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  '-DCMAKE_INSTALL_RPATH=$ORIGIN/../lib;$ORIGIN/..' \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--disable-new-dtags \
  -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--disable-new-dtags \
  "${launcher[@]}" >"$build.configure.log" 2>&1 ||
  fail "configuring failed; see $build.configure.log"
cmake --build "$build" -j"$(nproc)" --target vantaru_editor vantaru_prompt_sounds ||
  fail "building the program failed"

dist=$out/$name
rm -rf "$dist" "$out/$name.tar.gz"
mkdir -p "$out"
cmake --install "$build" --prefix "$dist" >/dev/null || fail "installing into $dist failed"
program=$dist/bin/vantaru_editor
module=$dist/lib/vantaru-editor/libvantaru_prompt_sounds.so
[ -x "$program" ] && [ -f "$module" ] || fail "the install holds no program or no sound module"
for elf in "$program" "$module"; do
  readelf -d "$elf" | grep -q '(RPATH)' || fail "$elf has no DT_RPATH"
  ! readelf -d "$elf" | grep -q '(RUNPATH)' || fail "$elf has a DT_RUNPATH, which LD_LIBRARY_PATH overrides"
done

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
# A packed library that names its own RUNPATH would let LD_LIBRARY_PATH win again below it.
for lib in "$dist"/lib/*.so* "$dist"/plugins/*/*.so; do
  ! readelf -d "$lib" | grep -q '(RUNPATH)' || fail "$lib has a DT_RUNPATH"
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

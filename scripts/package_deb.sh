#!/usr/bin/env bash
# Builds the Debian package the Debian way (debian/, debhelper, dpkg-buildpackage -b -us -uc)
# from a copy of the sources, so the working tree gets no build products, and checks it with
# lintian. The package and lintian's report land in build/packages/ (or $PACKAGE_DIR).
#
# Fails on any lintian error, and on any warning whose tag the README's packaging notes do not
# explain. The last line printed is the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$root/build/packages}

fail() {
  echo "package_deb.sh: $*" >&2
  exit 1
}
step() { echo "package_deb.sh: $* ($(date +%H:%M:%S))" >&2; }

for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/deps.sh installs it)"
done

version=$(bash "$root/scripts/version.sh")
changelog_version=$(cd "$root" && dpkg-parsechangelog -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog is at $changelog_version but the project version is $version: add a changelog entry"

# The sources as committed plus any file not ignored (a developer's change not yet committed).
# The copy and its build tree stay in build/packages/source/ until the next run.
source=$out/source/vantaru-editor-$version
rm -rf "$out/source"
mkdir -p "$source"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$source"
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$source"
fi

# A developer's shared compiler cache is used when there is one, as in scripts/test.sh.
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
step "dpkg-buildpackage -b -us -uc in $source"
(cd "$source" && dpkg-buildpackage -b -us -uc) >"$out/dpkg-buildpackage.log" 2>&1 ||
  fail "dpkg-buildpackage failed; see $out/dpkg-buildpackage.log (last lines below)
$(tail -n 25 "$out/dpkg-buildpackage.log")"

rm -f "$out"/vantaru-editor_*.deb "$out"/vantaru-editor_*.changes "$out"/vantaru-editor_*.buildinfo
mv "$out/source"/vantaru-editor_"$version"_* "$out/"
deb=$out/vantaru-editor_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || fail "dpkg-buildpackage made no $deb"

step "lintian"
# lintian says nothing of use about being run as root; everything else is kept.
lintian --fail-on error --display-info "$deb" 2>&1 | grep -v 'running with root privileges' |
  tee "$out/lintian.txt" >&2 || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors; see $out/lintian.txt"
# Every warning must be one the README's packaging notes explain.
unexplained=()
while read -r tag; do
  grep -q -- "\`$tag\`" "$root/README.md" || unexplained+=("$tag")
done < <(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$out/lintian.txt" | sort -u)
((${#unexplained[@]} == 0)) ||
  fail "lintian warnings not explained in the README's packaging notes: ${unexplained[*]}"

dpkg-deb -f "$deb" Depends Recommends >&2
step "$(du -h "$deb" | cut -f1) package"
echo "$deb"

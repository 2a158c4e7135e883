#!/usr/bin/env bash
# Proves the packages on fresh systems: a minimal Debian 12 (mmdebstrap --variant=minbase from
# the mirror this machine's apt sources name), made once and cached outside the build tree
# (~/.cache/vantaru/debian12-minbase/, or $VANTARU_CACHE/debian12-minbase/) with apt's package
# lists and downloaded packages kept beside it. Each run unpacks it into a temporary folder (in
# /dev/shm when it has room), twice:
#   1. the .deb: `apt-get install ./vantaru-editor_<version>_amd64.deb` without recommends,
#      `vantaru_editor --version`, then the installed program started on this script's own
#      Xvfb: it passes when its window shows within 10 s and its process still runs;
#   2. the portable build: a system with only the X11 client libraries, GL, fontconfig and a
#      Chinese font (no Qt), the tarball unpacked, its launcher's --version, then started as above.
# A screenshot of each window is saved in build/packages/screenshots/ (or $PACKAGE_DIR).
#
#   check_packages.sh [DEB TARBALL]    (default: the version's files in build/packages/)
#   check_packages.sh --prepare        only makes the cached system when it is missing
#
# Runs as root (chroot, mounts). Fails with a message that names the step that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$root/build/packages}
version=$(bash "$root/scripts/version.sh")
prepare_only=
[ "${1:-}" != --prepare ] || { prepare_only=1; shift; }
deb=$(readlink -f "${1:-$out/vantaru-editor_${version}_amd64.deb}")
tarball=$(readlink -f "${2:-$out/vantaru-editor-$version-linux-x86_64.tar.gz}")
cache=${VANTARU_CACHE:-$HOME/.cache/vantaru}/debian12-minbase
shots=$out/screenshots

current_step="starting"
fail() {
  echo "check_packages.sh: FAILED at step '$current_step': $*" >&2
  exit 1
}
step_started=$SECONDS
timings=()
step() {
  finish_step
  current_step=$1
  step_started=$SECONDS
  echo "check_packages.sh: $current_step ($(date +%H:%M:%S))" >&2
}
finish_step() {
  [ "$current_step" = starting ] || timings+=("$(printf '%4ds  %s' $((SECONDS - step_started)) "$current_step")")
}

[ "$(id -u)" -eq 0 ] || fail "runs as root (chroot and mounts)"
for tool in mmdebstrap unshare chroot Xvfb xdotool python3 tar; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/deps.sh installs it)"
done

work=
xvfb_pid=
editor_pid=
cleanup() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT

# The host's Debian 12 sources (one-line or deb822 files): "deb URI SUITE main" for each.
host_sources() {
  python3 - <<'PY'
import glob, re
lines = []
def add(uri, suite):
    if re.fullmatch(r"bookworm(-updates|-security)?", suite):
        line = f"deb {uri.rstrip('/')} {suite} main"
        if line not in lines:
            lines.append(line)
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for raw in text.splitlines():
        words = re.sub(r"\[[^]]*\]", "", raw.split("#")[0]).split()
        if len(words) >= 4 and words[0] == "deb" and "main" in words[3:]:
            add(words[1], words[2])
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for block in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for raw in block.splitlines():
            if raw.startswith("#") or ":" not in raw or raw[0].isspace():
                continue
            key, value = raw.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" in fields.get("types", []) and "main" in fields.get("components", []) \
                and fields.get("enabled", ["yes"])[0] != "no":
            for uri in fields.get("uris", []):
                for suite in fields.get("suites", []):
                    add(uri, suite)
print("\n".join(lines))
PY
}

# Runs a command inside an unpacked system, with /dev, /proc, the X socket folder and apt's
# cached lists and packages mounted in a mount namespace of its own (gone with the command).
in_system() {
  local system=$1
  shift
  unshare --mount --propagation private -- /bin/sh -c '
    system=$1 cache=$2; shift 2
    mount --rbind /dev "$system/dev" && mount -t proc proc "$system/proc" &&
    { [ ! -d /tmp/.X11-unix ] || { mkdir -p "$system/tmp/.X11-unix" &&
      mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"; }; } &&
    mount --bind "$cache/apt-lists" "$system/var/lib/apt/lists" &&
    mount --bind "$cache/apt-archives" "$system/var/cache/apt/archives" || exit 125
    exec chroot "$system" "$@"' in_system "$system" "$cache" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# Unpacks the cached system into a fresh folder under $work.
unpack_system() {
  local system=$work/$1
  mkdir -p "$system"
  tar -xf "$cache/rootfs.tar" -C "$system" || fail "cannot unpack $cache/rootfs.tar"
  cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true
  echo "$system"
}

# apt-get install in the system; once more after refreshing the lists when they went stale.
apt_install() {
  local system=$1
  shift
  in_system "$system" apt-get install -y -q --no-install-recommends "$@" >>"$work/apt.log" 2>&1 ||
    { in_system "$system" apt-get update -q >>"$work/apt.log" 2>&1 &&
      in_system "$system" apt-get install -y -q --no-install-recommends "$@" >>"$work/apt.log" 2>&1; } ||
    fail "apt-get install $* failed:
$(tail -n 20 "$work/apt.log")"
}

# Starts a program in the system on the Xvfb and passes when its window shows within 10 s and
# the process still runs then; saves the screen as $2.png.
window_check() {
  local system=$1 shot=$2
  shift 2
  mkdir -p -m 700 "$system/run/user/0"
  in_system "$system" env DISPLAY="$display" XDG_RUNTIME_DIR=/run/user/0 "$@" >"$work/$shot.log" 2>&1 &
  local job=$! window
  window=$(DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --classname vantaru_editor 2>/dev/null |
    head -n 1) || true
  if [ -z "$window" ]; then
    kill "$job" 2>/dev/null || true
    fail "no window within 10 s; the program's output:
$(tail -n 20 "$work/$shot.log")"
  fi
  # The process that owns the window (the same process numbers inside the system).
  editor_pid=$(DISPLAY=$display xdotool getwindowpid "$window" 2>/dev/null) || fail "the window names no process"
  # Let the first page paint before the picture is taken.
  sleep 2
  kill -0 "$editor_pid" 2>/dev/null || fail "the program ended after its window showed:
$(tail -n 20 "$work/$shot.log")"
  mkdir -p "$shots"
  python3 "$root/scripts/xwd_to_png.py" "$work/xvfb/Xvfb_screen0" "$shots/$shot.png" ||
    fail "cannot save the screenshot"
  kill "$editor_pid" 2>/dev/null || true
  wait "$job" 2>/dev/null || true
  editor_pid=
  echo "check_packages.sh: window $window shown; screenshot $shots/$shot.png" >&2
}

# The temporary folder: in memory when there is room for two systems with their packages.
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -n 1)" -gt $((4 * 1024 * 1024)) ] 2>/dev/null; then
  work=$(mktemp -d /dev/shm/vantaru-check.XXXXXX)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/vantaru-check.XXXXXX")
fi
chmod 755 "$work"

if [ ! -f "$cache/rootfs.tar" ]; then
  step "making the minimal Debian 12 system (once, into $cache)"
  mapfile -t sources < <(host_sources)
  ((${#sources[@]})) || fail "this machine's apt sources name no Debian 12 (bookworm) mirror"
  mkdir -p "$cache/apt-lists/partial" "$cache/apt-archives/partial"
  mmdebstrap --variant=minbase --quiet bookworm "$cache/rootfs.new.tar" "${sources[@]}" \
    >"$work/mmdebstrap.log" 2>&1 || fail "mmdebstrap failed:
$(tail -n 20 "$work/mmdebstrap.log")"
  mv "$cache/rootfs.new.tar" "$cache/rootfs.tar"
  step "reading the package lists into $cache/apt-lists"
  system=$(unpack_system lists)
  in_system "$system" apt-get update -q >"$work/apt.log" 2>&1 || fail "apt-get update failed:
$(tail -n 20 "$work/apt.log")"
  rm -rf "$system"
fi
mkdir -p "$cache/apt-lists/partial" "$cache/apt-archives/partial"
[ -z "$prepare_only" ] || exit 0
[ -f "$deb" ] || fail "no package at $deb (scripts/package_deb.sh makes it)"
[ -f "$tarball" ] || fail "no portable build at $tarball (scripts/package_portable.sh makes it)"

step "starting Xvfb"
mkdir -p "$work/xvfb"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x860x24 -fbdir "$work/xvfb" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n 1 "$work/display")

step "unpacking a system for the .deb"
system=$(unpack_system deb)
cp "$deb" "$system/tmp/"
step "apt-get install ./$(basename "$deb") (no recommends)"
apt_install "$system" "./tmp/$(basename "$deb")"
step "vantaru_editor --version from the .deb"
got=$(in_system "$system" vantaru_editor --version) || fail "exit code $?"
[ "$got" = "vantaru_editor $version" ] || fail "it printed '$got', not 'vantaru_editor $version'"
step "the .deb's editor opens its window"
window_check "$system" deb vantaru_editor
rm -rf "$system"

step "unpacking a system for the portable build (X11 client libraries, GL, fontconfig, a Chinese font)"
system=$(unpack_system portable)
apt_install "$system" libx11-6 libx11-xcb1 libxcb1 libxext6 libxi6 libxtst6 libxrender1 \
  libgl1 libegl1 libopengl0 fontconfig fonts-wqy-microhei
! compgen -G "$system/usr/lib/x86_64-linux-gnu/libQt6*" >/dev/null ||
  fail "this system has Qt: the portable build's test would prove nothing"
step "unpacking $(basename "$tarball")"
tar -xzf "$tarball" -C "$system/opt" || fail "cannot unpack the tarball"
launcher=/opt/$(basename "$tarball" .tar.gz)/vantaru_editor
[ -x "$system$launcher" ] || fail "the tarball has no launcher at $launcher"
step "vantaru_editor --version from the portable build"
got=$(in_system "$system" "$launcher" --version) || fail "exit code $?"
[ "$got" = "vantaru_editor $version" ] || fail "it printed '$got', not 'vantaru_editor $version'"
step "the portable editor opens its window"
window_check "$system" portable "$launcher"
rm -rf "$system"

finish_step
current_step="done"
echo "check_packages.sh: both packages pass; time of each step:" >&2
printf '  %s\n' "${timings[@]}" >&2
echo "$shots/deb.png"
echo "$shots/portable.png"

#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only when
# one is missing. Run as root (or with sudo available) on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  libx11-dev libxtst-dev libxi-dev
  # the game window's process as the X server sees its client (games in their own PID namespace)
  libxcb1-dev libxcb-res0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils xauth dbus fonts-wqy-zenhei xdotool
  # a headless Wayland desktop with XWayland, and Qt's own Wayland platform, for the test that
  # the editor opens on XWayland there
  weston xwayland qt6-wayland
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
  # The game's registry settings live in Wine's registry; these machines run no 32-bit code,
  # so only the 64-bit Wine.
  wine wine64
  # games in sandboxes (Bottles, Steam's container): the e2e tests run the game under bubblewrap
  bubblewrap
  desktop-file-utils
  # the sanitizer and fuzzing builds: clang, its runtimes (ASan, UBSan, TSan, libFuzzer) and
  # llvm-symbolizer for readable reports
  clang libclang-rt-14-dev llvm
  # The simulated game built for Windows (64-bit only), to run under Wine.
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  # The editor built for Windows (scripts/qt_windows.sh, scripts/build_windows.sh): Qt's source
  # unpacked by apt-get source, built with ninja, the result zipped.
  dpkg-dev ninja-build zip
)
# The packages and their proof on fresh systems (scripts/package_deb.sh, package_portable.sh,
# check_packages.sh): Debian's packaging tools, lintian, patchelf for the portable build's rpaths
# and mmdebstrap for the minimal Debian 12.
packages+=(debhelper dpkg-dev lintian mmdebstrap python3 patchelf)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

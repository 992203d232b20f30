#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tolvenar needs (only the missing ones), then
# configures and builds it in build/.
#   scripts/setup.sh          what the program needs to build and run
#   scripts/setup.sh test     the same plus everything the test suite uses
set -euo pipefail
cd "$(dirname "$0")/.."
profile=${1:-run}

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libpng-dev libfontconfig-dev libcups2-dev libxcb1-dev
  fonts-liberation2 locales xdg-utils qt6-translations-l10n
  libdcmtk-dev libedf-dev libxml2-dev libpoppler-qt6-dev qt6-image-formats-plugins
)
if [ "$profile" = test ]; then
  packages+=(
    xvfb xauth xclip xdotool x11-utils imagemagick openbox
    cups cups-client cups-filters poppler-utils
    python3 python3-xlrd libxml2-utils time unrtf desktop-file-utils
    python3-pydicom python3-numpy qpdf
    libreoffice-core libreoffice-writer libreoffice-calc libreoffice-draw chromium
    libgtest-dev libbenchmark-dev clang-format clang libclang-rt-14-dev
    dpkg-dev fakeroot lintian appstream groff-base man-db file
    weston qt6-wayland
    at-spi2-core python3-pyatspi dbus-daemon devscripts
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=120 update
  $sudo apt-get -o DPkg::Lock::Timeout=120 install -y --no-install-recommends "${missing[@]}"
fi

# The tests run the calculator under French and English regional settings.
if [ "$profile" = test ] && ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo sed -i -E 's/^# *(fr_FR\.UTF-8 UTF-8|en_US\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  $sudo locale-gen
fi

werror=OFF
[ "${CI:-}" = true ] && werror=ON
# The run profile keeps what an earlier configure chose for the tests and
# benchmarks (off on a fresh build tree); the test profile turns both on.
suites=()
[ "$profile" = test ] && suites=(-DTOLVENAR_BUILD_TESTS=ON -DTOLVENAR_BUILD_BENCH=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVENAR_WERROR=$werror "${suites[@]}"
cmake --build build --parallel "$(nproc)"

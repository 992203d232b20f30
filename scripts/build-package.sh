#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as Debian builds its own: a fresh build tree,
# compiled with the flags dpkg-buildflags gives (stack protector, checked
# C library calls, format checks, full RELRO, immediate binding, paths of
# the source and build trees mapped away), and cpack -G DEB into OUT_DIR.
#   scripts/build-package.sh OUT_DIR [BUILD_DIR]
# BUILD_DIR defaults to OUT_DIR/build. Needs what scripts/setup.sh installs,
# dpkg-dev included.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
out=$(mkdir -p "$1" && cd "$1" && pwd -P)
build=${2:-$out/build}
mkdir -p "$build"
build=$(cd "$build" && pwd -P)

# dpkg-buildflags maps the folder it runs in; the build tree is mapped too,
# for the files generated there (moc, resources). On amd64 the control-flow
# and stack-clash protections are added as newer dpkg-buildflags add them,
# and the checked calls at level 3, where sizes known only at run time are
# checked too (GCC 12 and glibc 2.36 have it).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cd "$source_dir"
extra="-ffile-prefix-map=$build=."
if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" = amd64 ]; then
  extra="$extra -fcf-protection -fstack-clash-protection"
fi
cppflags="$(dpkg-buildflags --get CPPFLAGS) -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags $extra"
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags $extra"
export LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVENAR_BUILD_TESTS=OFF -DTOLVENAR_BUILD_BENCH=OFF >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" --parallel "${TOLVENAR_JOBS:-6}" >"$out/build.log" 2>&1 ||
  { tail -50 "$out/build.log" >&2; exit 1; }
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/*.deb

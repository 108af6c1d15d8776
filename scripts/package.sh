#!/usr/bin/env bash
# Builds the Debian package marvane_<version>_amd64.deb at the top of the checkout: a build of the
# program alone under /usr with Debian's hardening flags, installed into a staging tree by CPack,
# with its library dependencies computed by dpkg-shlibdeps. Install it with
#     apt-get install ./marvane_12.80_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/setup.sh

build=build-deb
# Debian's own compiler and linker flags (stack protector, fortified calls, read-only relocations,
# immediate binding); CMake's build type adds none of its own on top.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DMARVANE_WERROR=ON -DMARVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

rm -f "$build"/marvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(cd "$build" && ls marvane_*.deb)
mv -f "$build/$deb" "$top/$deb"
echo "$top/$deb"

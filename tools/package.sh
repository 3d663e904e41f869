#!/usr/bin/env bash
# Installs what is missing, builds the program without tests and makes the Debian package.
# Usage: tools/package.sh [BUILD_DIR]   (default build-package); prints the .deb path last.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
# CPack finds the programs with file and their library dependencies with dpkg-shlibdeps.
tools/deps.sh dpkg-dev file >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQK_BUILD_TESTS=OFF >&2
cmake --build "$build" --parallel "$(nproc)" >&2
rm -f "$build"/quelorinkelvaro_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$build"/quelorinkelvaro_*.deb)
realpath "$deb"

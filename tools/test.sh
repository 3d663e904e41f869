#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suite without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh xvfb # a display to lose, for the start-up tests
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
ctest --preset default --timeout 900

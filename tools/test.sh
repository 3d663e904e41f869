#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suite without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
ctest --preset default --timeout 900

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (needs a graphical session).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset run
cmake --build --preset run --parallel "$(nproc)"
exec build/app/quelorinkelvaro

#!/usr/bin/env bash
# Configures and builds Marvane into build/ (warnings are errors). The benchmarks are built too,
# though never run here, so that a change elsewhere cannot leave them behind unnoticed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVANE_WERROR=ON -DMARVANE_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"

#!/usr/bin/env bash
# Installs what is needed, builds both products with the tests, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"

tools/check-format.sh

# The editor tests need a display; xvfb gives every run one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 900

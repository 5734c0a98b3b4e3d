#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks), and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" -DPW_WARNINGS_AS_ERRORS=ON -DPW_BUILD_TESTS=ON -DPW_BUILD_BENCH=ON
cd "$top/build"
unset DISPLAY WAYLAND_DISPLAY
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"

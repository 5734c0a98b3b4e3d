#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" -DPW_WARNINGS_AS_ERRORS=ON
cd "$top/build"
unset DISPLAY
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"

#!/bin/sh
# Builds the lexer fuzz targets with clang in their own build directory and
# runs each for N seconds (default 30): fuzz/run.sh [seconds] [targets...]
# The corpus starts from fuzz/corpus and the reference pages of tests/lexers.
# Findings (crash-*, timeout-*) are left in BUILD/fuzz-findings/<target>.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${PW_FUZZ_BUILD:-$src/build-fuzz}
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"html css jscript vbscript php xml perl multi any"}

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -DPW_COMPONENTS=lexers -DPW_BUILD_FUZZ=ON \
  -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 $(for t in $targets; do printf ' --target fuzz_%s' "$t"; done)

status=0
for t in $targets; do
  corpus=$build/fuzz-corpus/$t
  findings=$build/fuzz-findings/$t
  mkdir -p "$corpus" "$findings"
  cp -n "$here"/corpus/* "$corpus"/ 2>/dev/null || true
  # the highlighters' reference pages seed it too
  for page in "$src"/tests/lexers/pages/*/*; do
    case "$page" in *.ref) ;; *) cp -n "$page" "$corpus/page_$(basename "$page")" ;; esac
  done
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz-bin/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" \
      >"$findings/log.txt" 2>&1; then
    echo "   FAILED: see $findings/log.txt"
    status=1
  fi
  grep -E "^(stat::number_of_executed_units|stat::new_units_added)|^#[0-9]+.*DONE" "$findings/log.txt" | sed 's/^/   /' || true
done
exit $status

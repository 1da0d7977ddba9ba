#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: a plain build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target briefly
# (QUORVEL_FUZZ_SECONDS each, 30 by default; 0 leaves fuzzing out).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"

JOBS="${QUORVEL_JOBS:-$(nproc)}"
echo "== plain build"
"$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
echo "== tests (plain)"
ctest --test-dir "$ROOT/build" --output-on-failure -j"$JOBS"

echo "== sanitized build (ASan + UBSan)"
"$ROOT/scripts/build.sh" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON \
  -DQUORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
echo "== tests (sanitized)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$JOBS"
FUZZ_SECONDS="${QUORVEL_FUZZ_SECONDS:-30}"
if [[ "$FUZZ_SECONDS" != 0 ]]; then
  echo "== fuzz targets (${FUZZ_SECONDS}s each)"
  "$ROOT/scripts/fuzz.sh" "$FUZZ_SECONDS"
fi
echo "== all tests passed"

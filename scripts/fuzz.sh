#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan; the libraries they exercise are
# instrumented too) and runs each for a bounded time: fuzz.sh [SECONDS_PER_TARGET] (default
# 60). Only the fuzz targets and what they link are built. Crashes are kept in
# build-fuzz/crashes/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-60}"
"$ROOT/scripts/deps.sh"
CC=clang CXX=clang++ QUORVEL_BUILD_TARGET=fuzzers "$ROOT/scripts/build.sh" "$ROOT/build-fuzz" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF
mkdir -p "$ROOT/build-fuzz/crashes"
status=0
for target in "$ROOT"/build-fuzz/bin/fuzz_*; do
  name="$(basename "$target")"
  corpus="$ROOT/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  # Seeds: the corpus of the fuzz folder the target is named after (fuzz_excel_* -> excel).
  for dir in "$ROOT"/tests/fuzz/*/; do
    folder="$(basename "$dir")"
    [[ "$name" == "fuzz_${folder}"* && -d "$dir/corpus" ]] && seeds+=("$dir/corpus")
  done
  echo "== $name (${SECONDS_EACH}s)"
  if ! "$target" -max_total_time="$SECONDS_EACH" -artifact_prefix="$ROOT/build-fuzz/crashes/$name-" \
       "$corpus" "${seeds[@]}" >"$ROOT/build-fuzz/$name.log" 2>&1; then
    echo "   found a crash: see build-fuzz/$name.log"; tail -n 30 "$ROOT/build-fuzz/$name.log"; status=1
  fi
  { grep -o 'cov: [0-9]*' "$ROOT/build-fuzz/$name.log" || true; } | tail -n 1 | sed 's/^/   /'
done
exit $status

#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [cmake options...]
# QUORVEL_JOBS caps the parallel jobs (default: every core); QUORVEL_BUILD_TARGET names the one
# target to build (everything when unset).
# Uses ccache when the machine has it (paths taken relative to the checkout, so that several
# checkouts share one cache); builds the same without it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="$1"; shift
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR=1
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$DIR" -G Ninja "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$DIR" -j"${QUORVEL_JOBS:-$(nproc)}" ${QUORVEL_BUILD_TARGET:+--target "$QUORVEL_BUILD_TARGET"}

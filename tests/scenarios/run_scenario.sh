#!/usr/bin/env bash
# Runs one end-to-end scenario: a fresh sandbox, `outlook-sim install`, then the script; the
# transcript (standard output) must equal the expected file, and the exit code the one named
# in the script's first line "# exit: N" (0 when absent).
set -uo pipefail
SIM="$1"; SCRIPT="$2"; EXPECTED="$3"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$SIM" install --root "$WORK/sandbox" >/dev/null || { echo "install failed"; exit 1; }
# The test add-in's libraries go into the machine's system folder, where `register NAME` looks.
cp "$(dirname "$SIM")"/libqtest_*.so "$WORK/sandbox/c/Windows/System32/"
want_exit=$(sed -n '1s/^# exit: *\([0-9]*\).*/\1/p' "$SCRIPT")
want_exit=${want_exit:-0}
(cd "$(dirname "$SCRIPT")" && "$SIM" run --root "$WORK/sandbox" "$(basename "$SCRIPT")") >"$WORK/out" 2>"$WORK/err"
got_exit=$?
if [[ $got_exit -ne $want_exit ]]; then
  echo "exit code $got_exit, expected $want_exit"; cat "$WORK/err"; exit 1
fi
if ! diff -u "$EXPECTED" "$WORK/out"; then
  echo "transcript differs from $EXPECTED"; cat "$WORK/err"; exit 1
fi
if [[ -f "${EXPECTED%.expected}.stderr" ]] && ! diff -u "${EXPECTED%.expected}.stderr" "$WORK/err"; then
  echo "error output differs"; exit 1
fi

#!/usr/bin/env bash
# outlook-sim run refuses what is no script: a folder, a device, a FIFO (which would block
# until a writer comes), an endless line on standard input; each with a message and a failing exit code, at once.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$SIM" install --root "$WORK/sandbox" >/dev/null || { echo "install failed"; exit 1; }
status=0
expect() {  # expect EXIT MESSAGE-PART COMMAND...
  local want="$1" part="$2"; shift 2
  timeout 60 "$@" >/dev/null 2>"$WORK/err"
  local got=$?
  if [[ $got -ne $want ]] || ! grep -qF -- "$part" "$WORK/err"; then
    echo "FAIL: $* -> exit $got, expected $want with \"$part\""; cat "$WORK/err"; status=1
  fi
}
expect 2 "cannot read script $WORK: it is not a file" "$SIM" run --root "$WORK/sandbox" "$WORK"
expect 2 "cannot read script /dev/zero: it is not a file" "$SIM" run --root "$WORK/sandbox" /dev/zero
mkfifo "$WORK/pipe"
expect 2 "cannot read script $WORK/pipe: it is not a file" "$SIM" run --root "$WORK/sandbox" "$WORK/pipe"
expect 1 "-:1: the line is longer than 1048576 bytes" sh -c "\"$SIM\" run --root \"$WORK/sandbox\" - </dev/zero"
expect 2 "cannot read script $WORK/missing" "$SIM" run --root "$WORK/sandbox" "$WORK/missing"
exit $status

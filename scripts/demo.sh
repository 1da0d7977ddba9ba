#!/usr/bin/env bash
# Installs what is missing, builds, makes a fresh sandbox machine with the product installed
# and runs the demo script against it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

SANDBOX="${1:-$ROOT/demo-sandbox}"
rm -rf "$SANDBOX"
"$ROOT/build/bin/outlook-sim" install --root "$SANDBOX"
SIM="$ROOT/build/bin/outlook-sim"
"$SIM" run --root "$SANDBOX" "$ROOT/scripts/demo.script"

# Outlook runs once on a machine: while it runs (the first script below), a second start on the
# same machine does nothing, as Windows hands it to the running Outlook, and its script stops.
echo "== a second start while Outlook runs"
"$SIM" run --root "$SANDBOX" - <<<$'start\nsleep 4\nquit' >/dev/null 2>&1 &
for _ in $(seq 100); do
  "$SIM" run --root "$SANDBOX" - <<<'dump processes' | grep -q 'outlook.exe' && break
  sleep 0.1
done
"$SIM" run --root "$SANDBOX" - <<<'start' 2>&1 || echo "(the second script stopped with status $?)"
wait
echo "The sandbox stays in $SANDBOX"

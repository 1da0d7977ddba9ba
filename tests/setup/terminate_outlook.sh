#!/usr/bin/env bash
# End to end: a real outlook-sim process runs Outlook on a sandbox in the background; the
# setup program, run as the installer runs it ("outlook-sim init --root DIR T"), ends that
# process through WMI, and Outlook's store comes through intact.
#   terminate_outlook.sh OUTLOOK-SIM
# Exit 0 on success, 77 when outlook-sim cannot start Outlook from a script yet, 1 on failure.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
OUTLOOK=""
cleanup() {
  [[ -n "$OUTLOOK" ]] && kill -9 "$OUTLOOK" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f "$WORK/outlook.out" ]] && sed 's/^/  outlook: /' "$WORK/outlook.out"; exit 1; }

if ! "$SIM" commands | grep -q '^start'; then
  echo "outlook-sim has no script command 'start' yet: skipped"
  exit 77
fi
"$SIM" install --root "$WORK/sandbox" >/dev/null || fail "install"

printf 'dump processes\n' >"$WORK/processes.script"
listed() { "$SIM" run --root "$WORK/sandbox" "$WORK/processes.script" | grep -qix '  outlook.exe'; }
listed && fail "an Outlook process is listed before Outlook started"

# Outlook starts (the add-in's first run done already), the user saves a journal item, and
# Outlook keeps running for a minute.
cat >"$WORK/outlook.script" <<'SCRIPT'
registry HKCU\SOFTWARE\Nordavex\Quorvel Startup 3015
start
new "\Personal Folders\Journal"
field Subject "Saved before the end"
save
close
sleep 60
SCRIPT
"$SIM" run --root "$WORK/sandbox" "$WORK/outlook.script" >"$WORK/outlook.out" 2>&1 &
OUTLOOK=$!
# Ready once the item window has closed (the transcript says so) and WMI lists the process.
for _ in $(seq 100); do
  grep -q '^Outlook: inspector closed' "$WORK/outlook.out" && listed && break
  kill -0 "$OUTLOOK" 2>/dev/null || fail "outlook-sim ended by itself"
  sleep 0.1
done
listed || fail "the running Outlook is not listed by WMI"

# The installer's "end Outlook" step.
"$SIM" init --root "$WORK/sandbox" T >"$WORK/init.out" 2>&1 || fail "init T: $(cat "$WORK/init.out")"
[[ -s "$WORK/init.out" ]] && fail "init T showed: $(cat "$WORK/init.out")"

# The Outlook process has ended, killed as TerminateProcess kills (SIGKILL: 128 + 9).
for _ in $(seq 50); do
  kill -0 "$OUTLOOK" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$OUTLOOK" 2>/dev/null && fail "outlook-sim still runs after init T"
wait "$OUTLOOK"
status=$?
OUTLOOK=""
[[ $status -eq 137 ]] || fail "outlook-sim ended with status $status, not by SIGKILL"
listed && fail "the ended Outlook is still listed"

# Its store is intact: every store file passes SQLite's integrity check, and Outlook starts on
# the same profile again and shows the saved item.
stores=$(find "$WORK/sandbox/c" -iname '*.pst')
[[ -n "$stores" ]] || fail "the profile has no store file"
if command -v sqlite3 >/dev/null; then
  while IFS= read -r pst; do
    result=$(sqlite3 "$pst" 'PRAGMA integrity_check;' 2>&1)
    [[ "$result" == "ok" ]] || fail "store $pst: $result"
  done <<<"$stores"
fi
printf 'start\ndump folder "\\Personal Folders\\Journal"\n' >"$WORK/restart.script"
"$SIM" run --root "$WORK/sandbox" "$WORK/restart.script" >"$WORK/restart.out" 2>&1 ||
  fail "Outlook does not start again: $(cat "$WORK/restart.out")"
grep -q '^  IPM.Activity "Saved before the end"' "$WORK/restart.out" ||
  fail "the saved item is missing: $(cat "$WORK/restart.out")"
echo "ok: outlook-sim was ended by init T and its store is intact"

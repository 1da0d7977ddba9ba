#!/usr/bin/env bash
# A first run ended by a real kill: Outlook (`outlook-sim`) starts for the first time, the user
# takes the demo database, and Outlook is killed with SIGKILL part way through the demo load of
# a large `sample_db.txt`. The next start finishes that first run instead of taking its store for
# an earlier version's: no upgrade question, the Quorvel store stays in the profile, the user is
# told once, the demo offer comes again and Yes gives every demo record once, and the first run
# ends recorded as done.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
SB="$WORK/sandbox"
trap 'kill -9 "${pid:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
RECORDS=${RECORDS:-8000}
KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA="$SB/c/Users/user/AppData/Roaming/Nordavex/Quorvel/data"
DEMO="$SB/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
fail() { echo "FAIL: $*"; exit 1; }

"$SIM" install --root "$SB" >/dev/null || fail "install"
# The shipped demo database and many more time entries, each with its own subject.
awk -v n=$RECORDS 'BEGIN { for (i = 1; i <= n; i++)
  printf "Time;P-CAS;CASCADE;Cascade support contract;E-CLA;Clara Nunes;A-SUP;SUP;Support;<By Project>;<By Project>;" \
         "<By Project>;;True;Hotline;Entry %06d;60;0;8;1;11;2026;;;;\r\n", i }' >>"$DEMO"
grep '^Time;' "$DEMO" | cut -d';' -f16 | sort >"$WORK/expected"

# The first start, killed once the demo load has put part of the demo into the store (its file,
# or the write-ahead log beside it, has grown by 1 MB).
printf '%s\n' 'clock 2026-12-14T09:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'sleep 600' \
  >"$WORK/first.script"
"$SIM" run --root "$SB" "$WORK/first.script" >"$WORK/first.out" 2>"$WORK/first.err" &
pid=$!
blank_size=$(stat -c %s "$SB/c/ProgramData/Nordavex/Quorvel/blank.pst")
grown() { (( $(cat "$DATA/quorvel.pst" "$DATA/quorvel.pst-wal" 2>/dev/null | wc -c) > blank_size + 1024 * 1024 )); }
waited=0
until grep -q '^window open frmProgressPrint' "$WORK/first.out" && grown; do
  sleep 0.05
  kill -0 $pid 2>/dev/null || { cat "$WORK/first.out" "$WORK/first.err"; fail "Outlook ended before the kill"; }
  (( ++waited < 6000 )) || { cat "$WORK/first.out"; fail "the demo load did not begin"; }
done
kill -9 $pid
wait $pid 2>/dev/null
pid=
! grep -q 'successfully installed' "$WORK/first.out" || fail "the first run ended before the kill"
echo "first start: killed part way through the demo load"

# The next start: told once, the assistant and the demo offer again, Yes.
started=$SECONDS
printf '%s\n' 'clock 2026-12-14T09:40:00' 'answer OK' 'answer Yes' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' \
  'dump stores' 'dump folder "\Quorvel\Time Entries"' 'dump folder "\Quorvel\Projects"' 'quit' "dump registry $KEY" \
  >"$WORK/next.script"
"$SIM" run --root "$SB" "$WORK/next.script" >"$WORK/next.out" 2>"$WORK/next.err" ||
  { head -c 3000 "$WORK/next.out"; cat "$WORK/next.err"; fail "the start after the kill"; }
grep -q '^msgbox "Quorvel" "To upgrade' "$WORK/next.out" && fail "the upgrade's first question came"
[[ $(grep -c '^msgbox "Quorvel" "The installation of Quorvel did not finish' "$WORK/next.out") == 1 ]] ||
  fail "the user was not told once that the first run is finished now"
grep -q '^msgbox "Quorvel" "Quorvel is successfully installed!"' "$WORK/next.out" || fail "no success"
[[ $(grep -c '^  \\\\Quorvel file ' "$WORK/next.out") == 1 ]] || fail "not one Quorvel store in the profile"
sed -n 's/^  IPM.Activity "\([^"]*\)".*/\1/p' "$WORK/next.out" | sort >"$WORK/got"
diff -q "$WORK/expected" "$WORK/got" >/dev/null ||
  fail "the time entries are not the demo's, each once: $(wc -l <"$WORK/got") of $(wc -l <"$WORK/expected"), $(uniq -d "$WORK/got" | wc -l) doubled"
[[ $(grep -c '^  IPM.Activity.Project ' "$WORK/next.out") == $(grep -c '^Project;' "$DEMO") ]] || fail "projects"
grep -q '^  Startup = REG_SZ "3015"$' "$WORK/next.out" || fail "the first run is not recorded as done"
grep -q '^  Version_Previous = REG_SZ "3015"$' "$WORK/next.out" || fail "Version_Previous"
grep -q '^  Install_Step = REG_SZ ""$' "$WORK/next.out" || fail "the first run's step is still recorded"
echo "the first run finished after the kill: $(wc -l <"$WORK/got") time entries, each once ($((SECONDS - started)) s)"

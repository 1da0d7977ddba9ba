#!/usr/bin/env bash
# An upgrade whose second half is ended by a real kill: Outlook (`outlook-sim`) is killed with
# SIGKILL part way through the import of a large export (RECORDS time entries, the second
# argument, 60,000 by default; the sanitized build, whose import runs many times slower, takes
# fewer), started again and killed again part way, and started a third time. That start
# finishes the upgrade from the old file: the Quorvel store is in the profile once, it holds
# every record of the export exactly once, Update is empty, and the old file's copy and the
# export are unchanged. Then a later upgrade's first half is killed part way through its export
# of that store: the store stays in the profile, nothing is recorded, no file has the export's
# name, and the next start offers the upgrade again. That start finds the export's file name
# taken (by a folder), so the export cannot be written whole: the user is told, nothing is
# recorded, the store stays and Outlook goes on. The start after it exports the store whole.
set -uo pipefail
SIM="$1"
RECORDS="${2:-60000}"
WORK="$(mktemp -d)"
SB="$WORK/sandbox"
trap 'kill -9 "${pid:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA="$SB/c/Users/user/AppData/Roaming/Nordavex/Quorvel/data"
EXPORT="$SB/c/ProgramData/Nordavex/Quorvel/quorvel_backup_20261214-1005.txt"
fail() { echo "FAIL: $*"; exit 1; }

run() { # run NAME LINE...: runs the lines as a script, transcript in $WORK/NAME.out
  local name="$1"; shift
  printf '%s\n' "$@" >"$WORK/$name.script"
  "$SIM" run --root "$SB" "$WORK/$name.script" >"$WORK/$name.out" 2>"$WORK/$name.err"
}

"$SIM" install --root "$SB" >/dev/null || fail "install"
# A first run of an earlier version, then the upgrade's first half: the export is written, the
# store leaves the profile and Outlook ends.
run first 'clock 2026-12-14T09:30:00' 'answer No' 'start' 'click frmAssistant.cmdNav(1)' 'quit' \
  "registry $KEY Version_Previous 3010" 'init N' 'clock 2026-12-14T10:05:00' 'answer Yes' 'start' 'init N' ||
  { cat "$WORK/first.err"; fail "the first half"; }
[[ -f "$EXPORT" ]] || fail "no export"
# The export of a large store: the reference lists of the demo database and many time entries.
grep -v '^Time;\|^Expense;' "$SB/c/ProgramData/Nordavex/Quorvel/sample_db.txt" >"$EXPORT"
awk -v n=$RECORDS 'BEGIN { for (i = 1; i <= n; i++)
  printf "Time;P-CAS;CASCADE;Cascade support contract;E-CLA;Clara Nunes;A-SUP;SUP;Support;<By Project>;<By Project>;" \
         "<By Project>;;True;Hotline;Entry %06d;60;0;8;1;11;2026;;;;\r\n", i }' >>"$EXPORT"
awk -v n=$RECORDS 'BEGIN { for (i = 1; i <= n; i++) printf "Entry %06d\n", i }' >"$WORK/expected"
export_sum=$(md5sum <"$EXPORT")
old_sum=$(md5sum <"$DATA/quorvel.pst")
blank_size=$(stat -c %s "$SB/c/ProgramData/Nordavex/Quorvel/blank.pst")

# killed_start NAME SHOWN FILE SIZE LINE...: starts Outlook with the lines, waits until the
# transcript has a line that begins with SHOWN and FILE has grown beyond SIZE bytes, and kills
# the process with SIGKILL.
killed_start() {
  local name="$1" shown="$2" file="$3" size="$4"; shift 4
  printf '%s\n' "$@" 'start' 'sleep 600' >"$WORK/$name.script"
  "$SIM" run --root "$SB" "$WORK/$name.script" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  pid=$!
  local waited=0
  until grep -q "^$shown" "$WORK/$name.out" &&
        (( $(stat -c %s "$file" 2>/dev/null || echo 0) > size )); do
    sleep 0.05
    kill -0 $pid 2>/dev/null || { cat "$WORK/$name.out" "$WORK/$name.err"; fail "$name: Outlook ended before the kill"; }
    grep -q '^msgbox "Quorvel" "In order to continue' "$WORK/$name.out" &&
      { cat "$WORK/$name.out"; fail "$name: the upgrade's first half ran instead"; }
    (( ++waited < 6000 )) || { cat "$WORK/$name.out"; fail "$name: the work did not begin"; }
  done
  kill -9 $pid
  wait $pid 2>/dev/null
  pid=
  echo "$name: killed part way ($(stat -c %s "$file") bytes in $(basename "$file"))"
}

# killed_import NAME LINE...: kills Outlook part way through the upgrade's import.
killed_import() {
  killed_start "$1" 'window open frmProgressPrint' "$DATA/quorvel.pst" $((blank_size + 2 * 1024 * 1024)) "${@:2}"
  ! grep -q 'successfully installed' "$WORK/$1.out" || fail "$1: the upgrade ended before the kill"
}

killed_import second 'clock 2026-12-15T08:00:00' 'answer No'
[[ $(md5sum <"$DATA/quorvel_backup_20261215-0800.pst") == "$old_sum" ]] || fail "the old file's copy differs from it"
# The next start finds the upgrade unfinished and begins it again from the old file: killed too.
killed_import third 'clock 2026-12-15T08:10:00' 'answer OK'
grep -q '^msgbox "Quorvel" "The upgrade of Quorvel did not finish' "$WORK/third.out" ||
  { cat "$WORK/third.out"; fail "the unfinished upgrade was not recognised"; }
started=$SECONDS
run last 'clock 2026-12-15T08:20:00' 'answer OK' 'answer OK' 'start' 'dump stores' 'dump folder "\Quorvel\Time Entries"' \
  'dump folder "\Quorvel\Projects"' 'quit' "dump registry $KEY" ||
  { head -c 3000 "$WORK/last.out"; cat "$WORK/last.err"; fail "the start after the kills"; }
grep -q '^msgbox "Quorvel" "Quorvel is successfully installed!"' "$WORK/last.out" || fail "no success"
grep -q '^msgbox "Quorvel" "To upgrade' "$WORK/last.out" && fail "the upgrade's first question came again"
[[ $(grep -c '^  \\\\Quorvel file ' "$WORK/last.out") == 1 ]] || fail "not one Quorvel store in the profile"
sed -n 's/^  IPM.Activity "\(Entry [0-9]*\)".*/\1/p' "$WORK/last.out" | sort >"$WORK/got"
diff -q "$WORK/expected" "$WORK/got" >/dev/null ||
  fail "the time entries are not the export's, each once: $(wc -l <"$WORK/got") of $RECORDS, $(uniq -d "$WORK/got" | wc -l) doubled"
[[ $(grep -c '^  IPM.Activity.Project ' "$WORK/last.out") == $(grep -c '^Project;' "$EXPORT") ]] || fail "projects"
grep -q '^  Update = REG_SZ ""$' "$WORK/last.out" || fail "Update is not empty"
grep -q '^  Version_Previous = REG_SZ "3015"$' "$WORK/last.out" || fail "Version_Previous"
[[ $(md5sum <"$EXPORT") == "$export_sum" ]] || fail "the export changed"
[[ $(md5sum <"$DATA/quorvel_backup_20261215-0800.pst") == "$old_sum" ]] || fail "the old file's copy changed"
echo "the upgrade finished after two kills: $RECORDS time entries, each once ($((SECONDS - started)) s for the last start)"

# A later upgrade's first half killed during its export of that store.
run again "registry $KEY Version_Previous 3010" 'init N' || fail "init"
NEXT="$SB/c/ProgramData/Nordavex/Quorvel/quorvel_backup_20261215-0830.txt"
# The export is written beside its name and moved onto it once whole.
killed_start export 'msgbox "Quorvel" "To upgrade' "$SB/c/ProgramData/Nordavex/Quorvel/~quorvel_export.user@QUORVEL-PC.tmp" \
  $((1024 * 1024)) 'clock 2026-12-15T08:30:00' 'answer Yes'
[[ ! -e "$NEXT" ]] || fail "the killed export left a file at its name"
run after "dump registry $KEY" 'dump registry "HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows Messaging Subsystem\Profiles"' ||
  fail "the registry after the export's kill"
grep -qi '= REG_SZ "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"$' "$WORK/after.out" ||
  fail "the store left the profile"
grep -q '^  Update = REG_SZ ""$' "$WORK/after.out" || fail "Update was written"
grep -q '^  Startup = REG_SZ ""$' "$WORK/after.out" || fail "the first run was marked done"
TAKEN="$SB/c/ProgramData/Nordavex/Quorvel/quorvel_backup_20261215-0835.txt"
mkdir "$TAKEN"
run refused 'clock 2026-12-15T08:35:00' 'answer Yes' 'answer OK' 'start' 'quit' "dump registry $KEY" \
  'dump registry "HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows Messaging Subsystem\Profiles"'
grep -q '^msgbox "Quorvel" "The old data could not be exported to the file C:\\ProgramData\\Nordavex\\Quorvel\\quorvel_backup_20261215-0835.txt' \
  "$WORK/refused.out" || { cat "$WORK/refused.out"; fail "an export that cannot be written was not told"; }
grep -q '^msgbox "Quorvel" "In order to continue' "$WORK/refused.out" && fail "the upgrade went on without its export"
grep -qi '= REG_SZ "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"$' "$WORK/refused.out" ||
  fail "the store left the profile without an export"
grep -q '^  Update = REG_SZ ""$' "$WORK/refused.out" || fail "Update was written without an export"
grep -q '^  Startup = REG_SZ ""$' "$WORK/refused.out" || fail "the first run was marked done without an export"
rmdir "$TAKEN"
started=$SECONDS
run export_again 'clock 2026-12-15T08:40:00' 'answer Yes' 'answer OK' 'start' || fail "the first half after the kill"
grep -q '^msgbox "Quorvel" "In order to continue' "$WORK/export_again.out" || fail "no first half after the kill"
[[ $(grep -c '^Time;' "$SB/c/ProgramData/Nordavex/Quorvel/quorvel_backup_20261215-0840.txt") == "$RECORDS" ]] ||
  fail "the export after the kill is not whole"
echo "the first half after the kill exported every time entry ($((SECONDS - started)) s)"

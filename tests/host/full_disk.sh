#!/usr/bin/env bash
# A full disk, met by Outlook (`outlook-sim`) and the add-in: what only reads works, and what
# must write says that the disk is full, and changes nothing.
# - A reinstall's backup copy on a full disk: the user is told that the data file could not be
#   backed up because the disk is full; no file of the data folder changes, no part copy is
#   left, the first run stays due. With space again the next start finishes it.
# - A start with an intact store in the profile: the store opens and its items are read; no
#   message says anything of the data file.
# - A report run: "could not be made", because the disk is full.
# - The report dialog and the wizard read the report definitions; a change in the wizard says
#   that the disk is full, and the stored list stays as it was.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
REPORTS='C:\Users\user\AppData\Roaming\Nordavex\Quorvel\reports\reports.mdb'
. "$(dirname "$0")/sweep_common.sh"
# The registry's values too.
DUMP=('dump stores' "dump registry $KEY" "${DUMP[@]:1}")

# The installed product, the user's data (five time entries of their own) and the demo's.
machines
# Space again on the machine (a script that failed left its disk full).
free() { run "$1" free 'disk free' || fail "disk free"; }
# The data folder's files, hidden ones too, with their checksums.
folder() { (shopt -s dotglob; cd "$1/$DATA_REL" && md5sum -- * 2>/dev/null | sort -k2); }

# (a) A reinstall: the user's data file without its store, and the disk full.
cp -a "$WORK/user" "$WORK/a"
run "$WORK/a" make 'clock 2026-12-14T09:10:00' 'answer No' 'init R' 'init N' || fail "the reinstall's machine"
folder "$WORK/a" >"$WORK/a.before"
run "$WORK/a" full 'clock 2026-12-14T09:30:00' 'disk full' 'start' 'dump stores' "dump registry $KEY" 'quit'
free "$WORK/a"
out="$WORK/a.full.out"
line=$(message "$out" 'could not be backed up')
[[ -n $line ]] || bad "(a) no message that the data file could not be backed up: $(grep '^msgbox\|^outlook-sim' "$out" | head -3)"
[[ -z $line ]] || grep -qiE "$FULL" <<<"$line" || bad "(a) the message does not say that the disk is full: $line"
folder "$WORK/a" >"$WORK/a.after"
cmp -s "$WORK/a.before" "$WORK/a.after" || bad "(a) the data folder changed: $(diff "$WORK/a.before" "$WORK/a.after" | tr '\n' ' ')"
grep -q '^  Startup = REG_SZ "3015"$' "$out" && bad "(a) the first run was recorded as done"
grep -q '^  \\\\Quorvel ' "$out" && bad "(a) a Quorvel store is in the profile"
# With space again, the next start makes the copy and finishes the first run.
run "$WORK/a" again 'clock 2026-12-14T09:40:00' 'answer Yes' 'start' "${DUMP[@]}" 'quit'
out="$WORK/a.again.out"
grep -q '^  Startup = REG_SZ "3015"$' "$out" || bad "(a) with space again the first run is not done"
copy="$WORK/a/$DATA_REL/quorvel_backup_20261214-0940.pst"
[[ -f $copy && $(md5sum <"$copy") == "$(md5sum <"$WORK/user/$DATA_REL/quorvel.pst")" ]] ||
  bad "(a) with space again no whole copy of the user's file"

# (b) The user's store in the profile, the disk full: the store opens and is read.
cp -a "$WORK/user" "$WORK/b"
run "$WORK/b" full 'clock 2026-12-14T09:30:00' 'disk full' 'start' "${DUMP[@]}" 'quit'
free "$WORK/b"
out="$WORK/b.full.out"
[[ $(grep -c '^  \\\\Quorvel file "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"' "$out") == 1 ]] ||
  bad "(b) the store is not open in the profile: $(grep '^msgbox\|^outlook-sim' "$out" | head -3)"
records "$out" >"$WORK/b.records"
cmp -s "$WORK/b.records" "$WORK/user.records" || bad "(b) the store's items were not read: $(wc -l <"$WORK/b.records") records"
line=$(message "$out" 'quorvel\.pst|personal folders|could not')
[[ -z $line ]] || bad "(b) a message about the data file: $line"
grep -q '^  Startup = REG_SZ "3015"$' "$out" || bad "(b) the first run is no longer recorded as done"

# (c) A report run of the demo data: the shipped plain report, the disk full.
cp -a "$WORK/demo" "$WORK/c"
run "$WORK/c" full 'clock 2026-12-14T09:30:00' 'disk full' 'start' 'ribbon mso_Quorvel_View_Reports' \
  'click frmReports.cmdOk' 'quit'
free "$WORK/c"
out="$WORK/c.full.out"
line=$(message "$out" 'could not be made')
[[ -n $line ]] || bad "(c) no message that the report could not be made: $(grep '^msgbox\|^excel\|^outlook-sim' "$out" | head -3)"
[[ -z $line ]] || grep -qiE "$FULL" <<<"$line" || bad "(c) the message does not say that the disk is full: $line"
grep -q '^excel shows' "$out" && bad "(c) a workbook was shown"

# (d) The report dialog and the wizard, the disk full: they read the definitions; moving one
# says that the disk is full, and the list stays as stored.
cp -a "$WORK/demo" "$WORK/d"
STORED="dump jet \"$REPORTS\" \"SELECT sorting_indicator, report_name FROM reports ORDER BY sorting_indicator\""
run "$WORK/d" before "$STORED" || fail "(d) the stored reports"
run "$WORK/d" full 'clock 2026-12-14T09:30:00' 'disk full' 'start' 'ribbon mso_Quorvel_View_Reports' \
  'dump window frmReports' 'click frmReports.cmbWizard' 'dump window frmWizardReport' \
  'select frmWizardReport.lstReports "Timesheet"' 'click frmWizardReport.cmbMoveUp' 'dump window frmWizardReport' \
  'click frmWizardReport.cmdNav(1)' 'click frmReports.cmdCancel' 'quit'
free "$WORK/d"
out="$WORK/d.full.out"
line=$(message "$out" 'Unrecognized|could not be read|cannot be read')
[[ -z $line ]] || bad "(d) the definitions were not read: $line"
grep -q '^  cboReport combobox "Time by Project", row 0 chosen, 5 rows$' "$out" ||
  bad "(d) the dialog does not list the stored reports: $(grep ' cboReport ' "$out")"
[[ $(grep -c '^    lstReports listbox 6 rows' "$out") == 2 ]] ||
  bad "(d) the wizard does not list the stored reports: $(grep ' lstReports ' "$out" | head -1)"
line=$(message "$out" 'Timesheet|reports\.mdb|could not')
[[ -n $line ]] || bad "(d) moving a report on a full disk said nothing"
[[ -z $line ]] || grep -qiE "$FULL" <<<"$line" || bad "(d) the message does not say that the disk is full: $line"
run "$WORK/d" after "$STORED" || fail "(d) the stored reports after"
cmp -s "$WORK/d.before.out" "$WORK/d.after.out" || bad "(d) the stored list changed"

(( failures == 0 )) || fail "$failures checks"
echo "a full disk: the backup copy refused and said, the store read, the report run said, the wizard read"

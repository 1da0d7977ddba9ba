#!/usr/bin/env bash
# The machine's temporaries, and the clean-ups of what killed writes left: they take only what the
# machine made, and find it wherever it lies.
# - users: files and folders of a process that has ended, named as temporaries of the machine's
#   writes were once named (NAME.xlsx.partPID, NAME.~PID, ~NAME.PID.tmp with its log, a folder
#   ~xlsxPID with a file in it), which a user may name so: planted beside a report's workbook and
#   in %TEMP%, beside a file that WriteFile writes (the forms cache's copy of the time entry's
#   form, at the first new time entry), beside the data file, and beside the upgrade's backup in
#   Documents on a file system of its own, each is byte for byte there after the report, the write
#   and the backup.
# - killed_backup: the upgrade's backup to Documents on a file system of its own, killed at each
#   write of its copy (the copy, its second half, the rename onto the chosen name): the next start
#   leaves no copy of the data in Documents.
# - long_name: the upgrade's backup under a name of 250 characters is made whole, across file
#   systems (the data folder on one of its own; the name in C:\, which alone leaves it room in
#   the 254 characters that the add-in's file dialog takes).
# - readonly_start: that backup killed in its copy, then a start with Documents read-only (a
#   read-only bind mount in a private mount namespace; root and unshare(1) needed, status 77
#   without them), then a start with Documents writable again: the first cannot remove the copy
#   and keeps it on record, the second removes it.
# Usage: temporaries.sh OUTLOOK_SIM NOSPACE_LIBRARY CASE
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASE="$3"
if [[ $CASE == readonly_start ]]; then
  . "$(dirname "$0")/private_mounts.sh"
  private_mounts "a folder read-only" "$0" "$@"
fi
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
DOCUMENTS_REL="c/Users/user/Documents"
TEMP_REL="c/Users/user/AppData/Local/Temp"
FORMS_REL="c/Users/user/Local Settings/Application Data/Microsoft/Forms/IPM.Activity"
TARGET='C:\Users\user\Documents\mybackup.pst'
# The upgrade's second half with Yes to a backup to the file TARGET; the start after a killed one,
# No to a backup.
second() { SECOND=('clock 2026-12-15T08:00:00' 'answer Yes' "answer-file \"$1\"" 'start' 'dump stores' 'quit'); }
NEXT=('clock 2026-12-15T08:30:00' 'answer No' 'start' 'quit')
messages() { grep -E '^msgbox |^outlook-sim: |^Outlook: ' "$1"; }

# across SANDBOX NAME LINE...: `run` with Documents of SANDBOX (or the folder OTHER of it) a file
# system of its own (the preload).
across() {
  QUORVEL_XDEV_UNDER="$1/${OTHER:-$DOCUMENTS_REL}" LD_PRELOAD="$NOSPACE" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" run "$@"
}

# plant SANDBOX FOLDER NAME...: files (a NAME ending in "/": a folder with a file in it) in FOLDER of
# SANDBOX, each with bytes of its own, listed with their sums in SANDBOX.planted.
plant() {
  local sb="$1" folder="$2" name; shift 2
  mkdir -p "$sb/$folder"
  for name in "$@"; do
    if [[ $name == */ ]]; then
      mkdir -p "$sb/$folder/$name" && echo "the user's $name" >"$sb/$folder/${name}Book1.xlsx"
    else
      echo "the user's $name" >"$sb/$folder/$name"
    fi
    (cd "$sb" && find "$folder/$name" -type f -exec md5sum {} +) >>"$sb.planted"
  done
}
# planted SANDBOX WHAT: each planted file byte for byte where it was.
planted() {
  local gone
  gone=$(cd "$1" && md5sum -c --quiet "$1.planted" 2>/dev/null | sed 's/: FAILED.*//' | paste -sd ' ' -)
  [[ -z $gone ]] || bad "($2) a user's file was taken or changed: $gone"
}

# The id of a process that has ended.
ENDED=$(sh -c 'echo $$')
kill -0 "$ENDED" 2>/dev/null && fail "the process $ENDED runs still"

machines

case "$CASE" in
  users)
    P=$ENDED
    sb="$WORK/report"
    cp -a "$WORK/demo" "$sb"
    plant "$sb" "$DOCUMENTS_REL" "blank1.xlsx.part$P" "budget.xlsx.part$P" "notes.txt.~$P" "~blank1.xlsx.$P.tmp" "~xlsx$P/"
    plant "$sb" "$TEMP_REL" "~xlsx$P/" "~xlsx$P.txt" "blank1.xlsx.part$P"
    plant "$sb" "$FORMS_REL" "IPM.Activity.fdm.~$P" "FRMCACHE.DAT.~$P"
    plant "$sb" "$DATA_REL" "~quorvel.pst.$P.tmp" "~quorvel.pst.$P.tmp-wal" "quorvel.pst.~$P"
    run "$sb" report "${REPORT[@]:0:4}" 'new "\Quorvel\Time Entries"' 'close' 'quit'
    grep -q '^excel shows "C:\\Users\\user\\Documents\\' "$sb.report.out" ||
      bad "(report) no workbook shown: $(messages "$sb.report.out" | head -3)"
    [[ -f "$sb/$FORMS_REL/IPM.Activity.fdm" ]] || bad "(write) the form was not written to the forms cache"
    planted "$sb" "report and write"
    [[ -z $(ls -A "$sb/$TEMP_REL" | grep '^~|') ]] || bad "(report) the making's folder was left in %TEMP%"

    # The backup to a name whose old temporaries stand beside it, on another file system.
    upgrade_first_half "$WORK/up"
    sb="$WORK/backup"
    cp -a "$WORK/up" "$sb"
    plant "$sb" "$DOCUMENTS_REL" "mybackup.pst.~$P" "~mybackup.pst.$P.tmp" "~xlsx$P/"
    old_sum=$(md5sum <"$sb/$DATA_REL/quorvel.pst")
    second "$TARGET"
    across "$sb" second "${SECOND[@]}"
    line=$(message "$sb.second.out" 'No backup was made') && bad "(backup) refused: $line"
    [[ $(md5sum <"$sb/$DOCUMENTS_REL/mybackup.pst" 2>/dev/null) == "$old_sum" ]] ||
      bad "(backup) no whole backup in Documents: $(messages "$sb.second.out" | head -3)"
    planted "$sb" backup
    ;;

  killed_backup)
    upgrade_first_half "$WORK/up"
    old_sum=$(md5sum <"$WORK/up/$DATA_REL/quorvel.pst")
    second "$TARGET"
    cp -a "$WORK/up" "$WORK/logged"
    QUORVEL_WRITE_LOG="$WORK/logged.log" across "$WORK/logged" second "${SECOND[@]}"
    [[ $(md5sum <"$WORK/logged/$DOCUMENTS_REL/mybackup.pst" 2>/dev/null) == "$old_sum" ]] ||
      fail "the logged run made no backup: $(messages "$WORK/logged.second.out" | head -3)"
    # Each write of the copy to Documents, and the rename onto the chosen name.
    points=$(awk -F'\t' '($2 == "copy" || $2 == "copy-half" || $2 == "rename") && $3 ~ /\/Documents\// { print $1 }' "$WORK/logged.log")
    (( $(wc -w <<<"$points") >= 3 )) || fail "the logged run's copy to Documents has no points: $points"
    left=0
    for at in $points; do
      sb="$WORK/kill.$at"
      cp -a "$WORK/up" "$sb"
      QUORVEL_KILL_AT_WRITE=$at across "$sb" killed "${SECOND[@]}" 2>/dev/null
      status=$?
      (( status == 137 )) || { bad "($at) the backup was not killed (status $status)"; continue; }
      [[ -z $(ls -A "$sb/$DOCUMENTS_REL") ]] || left=$((left + 1))
      across "$sb" next "${NEXT[@]}"
      grep -q '^outlook-sim: ' "$sb.next.out" && bad "($at) the next start: $(messages "$sb.next.out" | head -2)"
      in_documents=$(ls -A "$sb/$DOCUMENTS_REL" | paste -sd ' ' -)
      [[ -z $in_documents ]] || bad "($at) left in Documents after the next start: $in_documents"
      rm -rf "$sb" "$sb".*
    done
    echo "killed_backup: killed at $(wc -w <<<"$points") points, $left of them left something in Documents"
    (( left > 0 )) || bad "no kill left anything in Documents: the case tests nothing"
    ;;

  readonly_start)
    upgrade_first_half "$WORK/up"
    second "$TARGET"
    cp -a "$WORK/up" "$WORK/logged"
    QUORVEL_WRITE_LOG="$WORK/logged.log" across "$WORK/logged" second "${SECOND[@]}"
    at=$(awk -F'\t' '$2 == "copy-half" && $3 ~ /\/Documents\// { print $1; exit }' "$WORK/logged.log")
    [[ -n $at ]] || fail "the logged run's copy to Documents has no second half"
    sb="$WORK/killed"
    cp -a "$WORK/up" "$sb"
    QUORVEL_KILL_AT_WRITE=$at across "$sb" killed "${SECOND[@]}" 2>/dev/null
    [[ -n $(ls -A "$sb/$DOCUMENTS_REL") ]] || fail "the killed backup left nothing in Documents: the case tests nothing"
    documents="$sb/$DOCUMENTS_REL"
    mount --bind "$documents" "$documents" && mount -o remount,bind,ro "$documents" "$documents" ||
      fail "cannot mount $documents read-only"
    run "$sb" readonly "${NEXT[@]}"
    umount "$documents"
    [[ -n $(ls -A "$documents") ]] || fail "the start with Documents read-only removed the copy: the case tests nothing"
    run "$sb" writable "${NEXT[@]}"
    in_documents=$(ls -A "$documents" | paste -sd ' ' -)
    [[ -z $in_documents ]] || bad "left in Documents after a start with it writable again: $in_documents"
    ;;

  long_name)
    upgrade_first_half "$WORK/up"
    name="$(printf 'b%.0s' {1..246}).pst"
    sb="$WORK/long"
    cp -a "$WORK/up" "$sb"
    old_sum=$(md5sum <"$sb/$DATA_REL/quorvel.pst")
    ls -A "$sb/c" >"$sb.before"
    second 'C:\'"$name"
    OTHER="$DATA_REL" across "$sb" second "${SECOND[@]}"
    line=$(message "$sb.second.out" 'No backup was made') && bad "refused: $line"
    grep -q '(does not fit)' "$sb.second.out" && fail "the file dialog did not take the name"
    [[ $(md5sum <"$sb/c/$name" 2>/dev/null) == "$old_sum" ]] ||
      bad "no whole backup of a 250-character name: $(messages "$sb.second.out" | head -3)"
    added=$(ls -A "$sb/c" | grep -vxF -f "$sb.before" | grep -vxF "$name" | paste -sd ' ' -)
    [[ -z $added ]] || bad "left in C:\: $added"
    ;;

  *) fail "unknown case '$CASE'" ;;
esac

(( failures == 0 )) || fail "$failures checks"
echo "temporaries ($CASE): the machine's temporaries alone taken, found wherever they lie, short beside any name"

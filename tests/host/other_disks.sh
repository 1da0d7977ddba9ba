#!/usr/bin/env bash
# Folders of drive C: on disks of their own, and disks that fail for another cause than room, as
# the project's preload library gives them: a folder that stands for another file system
# (QUORVEL_XDEV_UNDER: renames into or out of it fail with EXDEV), and writes refused with another
# error than ENOSPC (QUORVEL_NOSPACE_ERRNO).
# - (backup) The Documents folder on a file system of its own: the upgrade's backup to a file the
#   user chose there is made whole (its store opens with every record of the old data file); with
#   a little room there (amounts from a logged run) it says that the disk is full, leaves no part
#   file there, and the upgrade goes on.
# - (copies) A copy over an existing file refused part way with EFBIG and with EIO: the first
#   run's copy of reports.mdb over the user's (a reinstall) leaves no file at the target and says
#   its cause in the first run's message, and the next start with room finishes; the setup
#   program's copy of it leaves no file there either.
# Usage: other_disks.sh OUTLOOK_SIM NOSPACE_LIBRARY [CASE...], CASE backup or copies; every one
# when none is named.
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASES=" ${*:3} "
[[ -n ${CASES// /} ]] || CASES=" backup copies "
wanted() { [[ $CASES == *" $1 "* ]]; }
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
DOCUMENTS_REL="c/Users/user/Documents"
REPORTS_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel/reports"
REPORTS_WIN='C:\Users\user\AppData\Roaming\Nordavex\Quorvel\reports'
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"

messages() { grep -E '^msgbox |^outlook-sim: ' "$1"; }

# on_disks SANDBOX NAME LINE...: `run` with the preload's variables of the environment (XDEV: a
# folder of SANDBOX that stands for another file system; UNDER and ROOM: a folder of SANDBOX with
# that much room, ROOM "" for more than any run needs; ERRNO: the error of refused writes), the
# writes below UNDER that need room logged to SANDBOX.NAME.log.
on_disks() {
  local sb="$1" name="$2"; shift 2
  rm -f "$sb.$name.log"
  QUORVEL_XDEV_UNDER="${XDEV:+$sb/$XDEV}" QUORVEL_NOSPACE_UNDER="${UNDER:+$sb/$UNDER}" \
    QUORVEL_NOSPACE_ROOM="${ROOM:-1000000000000}" QUORVEL_NOSPACE_ERRNO="${ERRNO:-}" \
    QUORVEL_NOSPACE_LOG="$sb.$name.log" LD_PRELOAD="$NOSPACE" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" run "$sb" "$name" "$@"
}

# part_way LOG PATH_REGEX: the amounts of room at which the first write to a file matching
# PATH_REGEX meets none of its room and half of it; fails when the log has no such write.
part_way() {
  local found=
  [[ -f $1 ]] && found=$(awk -v want="$2" '$3 ~ want { print $1; print $1 + int($2 / 2); exit }' "$1")
  [[ -n $found ]] || { echo "FAIL: no write to a file matching '$2' in $1" >&2; return 1; }
  echo "$found"
}

machines

# (backup) The upgrade's second half, Yes to a backup to a file in Documents, on its own disk.
if wanted backup; then
  up="$WORK/upgrade"
  upgrade_first_half "$up"
  TARGET='C:\Users\user\Documents\mybackup.pst'
  SECOND=('clock 2026-12-15T08:00:00' 'answer Yes' "answer-file \"$TARGET\"" 'start' 'dump stores' 'quit')
  old_sum=$(md5sum <"$up/$DATA_REL/quorvel.pst")
  sb="$WORK/backup"
  cp -a "$up" "$sb"
  XDEV="$DOCUMENTS_REL" UNDER="$DOCUMENTS_REL" on_disks "$sb" whole "${SECOND[@]}"
  out="$sb.whole.out"
  line=$(message "$out" 'No backup was made') && bad "(backup) refused: $line"
  grep -q 'successfully installed' "$out" || bad "(backup) the upgrade did not finish: $(messages "$out" | head -3)"
  backup="$sb/$DOCUMENTS_REL/mybackup.pst"
  if [[ ! -f $backup ]]; then
    bad "(backup) no backup in Documents: $(ls "$sb/$DOCUMENTS_REL" | paste -sd ' ' -)"
  else
    [[ $(md5sum <"$backup") == "$old_sum" ]] || bad "(backup) the backup is not the old data file"
    # The backup opens as the data file of the user's machine, with every record of it.
    check="$WORK/backup.check"
    cp -a "$WORK/user" "$check"
    rm -f "$check/$DATA_REL"/quorvel.pst-*
    cp "$backup" "$check/$DATA_REL/quorvel.pst"
    run "$check" dump "${DUMP[@]}"
    records "$check.dump.out" | cmp -s - "$WORK/user.records" ||
      bad "(backup) the backup's store does not hold every record: $(records "$check.dump.out" | wc -l) of $(wc -l <"$WORK/user.records")"
  fi
  left=$(ls -A "$sb/$DOCUMENTS_REL" | grep -vx 'mybackup.pst' | paste -sd ' ' -)
  [[ -z $left ]] || bad "(backup) left in Documents: $left"
  [[ ! -e "$sb/$DATA_REL/~quorvel_copy.tmp" ]] || bad "(backup) the copies' temporary was left"
  # A little room on that disk: at its first write, and half of it.
  rooms=$(part_way "$sb.whole.log" "/Documents/") || { bad "(backup) no write to Documents in the logged run"; rooms=0; }
  for room in $rooms; do
    sb="$WORK/backup.$room"
    cp -a "$up" "$sb"
    XDEV="$DOCUMENTS_REL" UNDER="$DOCUMENTS_REL" ROOM="$room" on_disks "$sb" full "${SECOND[@]}"
    out="$sb.full.out"
    line=$(message "$out" 'No backup was made')
    [[ -n $line ]] || bad "($room) no message that no backup was made: $(messages "$out" | head -3)"
    [[ -z $line ]] || grep -qE "No backup was made to .*mybackup.pst \(($FULL)\)" <<<"$line" ||
      bad "($room) the message does not say that the disk is full: $line"
    left=$(ls -A "$sb/$DOCUMENTS_REL" | paste -sd ' ' -)
    [[ -z $left ]] || bad "($room) left in Documents: $left"
    [[ ! -e "$sb/$DATA_REL/~quorvel_copy.tmp" ]] || bad "($room) the copies' temporary was left"
    grep -q 'successfully installed' "$out" || bad "($room) the upgrade did not go on: $(messages "$out" | head -3)"
  done
fi

# (copies) A reinstall's first run copies the shipped reports.mdb over the user's; the disk of the
# user's report folder refuses it part way with another error than ENOSPC.
if wanted copies; then
  FIRST=('clock 2026-12-14T09:30:00' 'answer No' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'quit')
  state="$WORK/reinstall"
  cp -a "$WORK/user" "$state"
  run "$state" make 'clock 2026-12-14T09:10:00' 'answer No' 'init R' 'init N' ||
    fail "(copies) the reinstall: $(messages "$state.make.out" | head -3)"
  [[ -f "$state/$REPORTS_REL/reports.mdb" ]] || fail "(copies) the user has no reports.mdb to copy over"
  cp -a "$state" "$state.logged"
  UNDER="$REPORTS_REL" on_disks "$state.logged" room "${FIRST[@]}"
  grep -q 'successfully installed' "$state.logged.room.out" ||
    fail "(copies) the logged first run: $(messages "$state.logged.room.out" | head -3)"
  room=$(part_way "$state.logged.room.log" '/reports/reports\.mdb$' | tail -n 1) || fail "(copies) no copy of reports.mdb logged"
  for error in EFBIG EIO; do
    case $error in
      EFBIG) cause='The file size exceeds the limit allowed and cannot be saved' ;;
      EIO) cause='Device I/O error' ;;
    esac
    sb="$WORK/copies.$error"
    cp -a "$state" "$sb"
    UNDER="$REPORTS_REL" ROOM="$room" ERRNO="$error" on_disks "$sb" refused "${FIRST[@]}"
    out="$sb.refused.out"
    grep -qF "The report files could not be copied to the folder $REPORTS_WIN ($cause" "$out" ||
      bad "($error) the first run does not say why the copy failed: $(messages "$out" | head -3)"
    line=$(messages "$out" | grep -E 'Permission denied|Disk full|not enough space') && bad "($error) said as another cause: $line"
    [[ ! -e "$sb/$REPORTS_REL/reports.mdb" ]] ||
      bad "($error) a file was left at the target ($(stat -c %s "$sb/$REPORTS_REL/reports.mdb") bytes)"
    run "$sb" again "${FIRST[@]/09:30/09:40}"
    grep -q 'successfully installed' "$sb.again.out" ||
      bad "($error) with room again the first run did not finish: $(messages "$sb.again.out" | head -3)"
    cmp -s "$sb/$REPORTS_REL/reports.mdb" "$sb/c/ProgramData/Nordavex/Quorvel/reports/reports.mdb" ||
      bad "($error) with room again reports.mdb is not the shipped one"
  done
  # The setup program's copy of the update's reports.mdb over the user's, refused alike.
  cp -a "$WORK/user" "$WORK/init"
  UNDER="$REPORTS_REL" on_disks "$WORK/init" room 'init P' || fail "(init) the logged run"
  room=$(part_way "$WORK/init.room.log" '/reports/reports\.mdb$' | tail -n 1) || fail "(init) no copy of reports.mdb logged"
  for error in EFBIG EIO; do
    sb="$WORK/init.$error"
    cp -a "$WORK/user" "$sb"
    UNDER="$REPORTS_REL" ROOM="$room" ERRNO="$error" on_disks "$sb" refused 'init P'
    [[ ! -e "$sb/$REPORTS_REL/reports.mdb" ]] ||
      bad "(init $error) a file was left at the target ($(stat -c %s "$sb/$REPORTS_REL/reports.mdb") bytes)"
  done
fi

(( failures == 0 )) || fail "$failures checks"
echo "other disks (${CASES:1:-1}): backups made whole or said as a full disk, copies whole or gone with their cause"

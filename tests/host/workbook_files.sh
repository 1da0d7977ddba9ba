#!/usr/bin/env bash
# Every file of a report's workbook is made within the machine, in the user's temporary folder on
# drive C: (%TEMP%), and a refusal there is said as Excel says it. Runs the demo machine's report
# (sweep_common.sh) with the host's temporary folder (TMPDIR) a folder of the test's own.
# - host_temp: the host's temporary folder is a full file system (a tmpfs of one page, filled, in
#   a private mount namespace) whose writes the preload refuses too: the report shows its
#   workbook, and nothing is made in that folder.
# - room: %TEMP% is a small file system of its own (a tmpfs mounted there, the host's temporary
#   folder on it too, as on a machine with one disk), with the room to meet each file of the
#   making that a logged run wrote there (none, part of the first, of the largest, of the
#   package): the report says that the disk is full in Excel's words, with no zip library's code
#   and no line of the library's on the error stream, and leaves no file of the making; with room
#   for them all it shows its workbook.
# - temporaries: %TEMP% a small file system of its own with room for the package but not for the
#   library's temporary file of the sheet (the shipped demo's report, whose sheet's XML is larger
#   than its whole package, sizes from a logged run): the report says that the disk is full in
#   Excel's words, and no workbook (none cut short) appears in Documents.
# - kill: a report killed at each write point of its workbook (its folder in %TEMP%, the library's
#   temporary files, the package, the copy beside the workbook, its renaming, the folder's
#   removal) leaves nothing in the host's temporary folder, and the next report, with room,
#   leaves nothing beside its workbook nor in %TEMP%.
# The cases that mount file systems need root and unshare(1); without them the script says so and
# ends with status 77, which ctest shows as a skipped test.
# Usage: workbook_files.sh OUTLOOK_SIM NOSPACE_LIBRARY CASE
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASE="$3"
case "$CASE" in
  host_temp|room|temporaries)
    . "$(dirname "$0")/private_mounts.sh"
    private_mounts "a small file system" "$0" "$@" ;;
  kill) ;;
  *) echo "FAIL: unknown case '$CASE'"; exit 1 ;;
esac
WORK="$(mktemp -d)"
MOUNTED=()
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" ||
  trap 'for m in "${MOUNTED[@]}"; do umount "$m"; done; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
TEMP_REL="c/Users/user/AppData/Local/Temp"
DOCUMENTS_REL="c/Users/user/Documents"
# Excel's words for a full disk, and what one must never be said as.
EXCEL_FULL='too small for the file or is full'
WRONG='ZIP_|Zip |zip |the file cannot be (written|created)|Permission denied'
# A line of libxlsxwriter's own.
LIBRARY='^\[(ERROR|WARNING)\]|workbook_close|xlsx file'

# report SANDBOX NAME: the report run of $REPORT with the host's temporary folder $HOST_TEMP, its
# output in SANDBOX.NAME.out and its error stream alone in SANDBOX.NAME.err; any other variables
# given in the environment.
report() {
  local sb="$1" name="$2"
  printf '%s\n' "${REPORT[@]}" >"$sb.$name.script"
  TMPDIR="$HOST_TEMP" "$SIM" run --root "$sb" "$sb.$name.script" >"$sb.$name.out" 2>"$sb.$name.err"
}
messages() { grep -E '^msgbox |^excel shows ' "$1"; }
names() { ls -A "$1" 2>/dev/null | paste -sd ' ' -; }

# small_disk FOLDER ROOM: a tmpfs at FOLDER (made when missing) with ROOM bytes (a multiple of the
# page) free: one page more, filled by a file "filler".
small_disk() {
  mkdir -p "$1" && mount -t tmpfs -o size=$(( $2 + 4096 )) tmpfs "$1" || fail "cannot mount a tmpfs at $1"
  MOUNTED+=("$1")
  head -c 4096 /dev/zero >"$1/filler" || fail "cannot fill the tmpfs at $1"
}

[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
machines
HOST_TEMP="$WORK/host-temp"
mkdir -p "$HOST_TEMP"

if [[ $CASE == host_temp ]]; then
  # A full file system: nothing more can be written to it.
  small_disk "$HOST_TEMP" 0
  head -c 1 /dev/zero >>"$HOST_TEMP/filler" 2>/dev/null && fail "the tmpfs at $HOST_TEMP is not full"
  sb="$WORK/report"
  cp -a "$WORK/demo" "$sb"
  QUORVEL_NOSPACE_UNDER="$HOST_TEMP" LD_PRELOAD="$NOSPACE" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" report "$sb" run
  grep -q '^excel shows "C:\\Users\\user\\Documents\\' "$sb.run.out" ||
    bad "no workbook was shown: $(messages "$sb.run.out" | head -2) $(head -2 "$sb.run.err")"
  [[ $(names "$HOST_TEMP") == filler ]] || bad "made in the host's temporary folder: $(names "$HOST_TEMP")"
  [[ -z $(names "$sb/$TEMP_REL") ]] || bad "left in %TEMP%: $(names "$sb/$TEMP_REL")"
  echo "the host's temporary folder full: the workbook was made in %TEMP%"
fi

# logged_sizes MACHINE: the logged run, the report on a copy of the machine MACHINE (a folder of
# $WORK), which logs each write that needs room in %TEMP% ("USED COUNT PATH"), the host's
# temporary folder beside it. Sets `sizes`, each file's size in its order of writing, the package
# last (unlinked temporaries are named "(deleted)"), and `first`, `largest` (the largest temporary
# file) and `package`, each file's size.
logged_sizes() {
  local logged="$WORK/logged"
  cp -a "$WORK/$1" "$logged"
  QUORVEL_NOSPACE_UNDER="$logged/$TEMP_REL" QUORVEL_NOSPACE_ROOM=1000000000000 QUORVEL_NOSPACE_LOG="$WORK/logged.log" \
    LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" report "$logged" room
  grep -q '^excel shows' "$logged.room.out" || fail "the logged report showed no workbook: $(messages "$logged.room.out" | head -2)"
  sizes=$(awk '{ path = $0; sub(/^[0-9]+ [0-9]+ /, "", path); if (!(path in size)) order[n++] = path; size[path] += $2 }
    END { for (i = 0; i < n; i++) print size[order[i]], order[i] }' "$WORK/logged.log" 2>/dev/null)
  first=$(head -1 <<<"$sizes" | cut -d' ' -f1)
  largest=$(grep ' (deleted)$' <<<"$sizes" | sort -n | tail -1 | cut -d' ' -f1)
  package=$(grep '\.xlsx$' <<<"$sizes" | tail -1 | cut -d' ' -f1)
}

if [[ $CASE == room ]]; then
  logged_sizes demo
  # The file system's room is counted in pages: the most that holds none of the first file, of
  # the largest temporary, of the package (each temporary is gone before the next is made, the
  # package is written last), and room for them all. The preload's room is counted in bytes, on
  # that file system with room: half of each of those files.
  below() { echo $(( ($1 + 4095) / 4096 * 4096 - 4096 )); }
  if [[ -n $first && -n $largest && -n $package ]]; then
    enough=$(( ((largest > package ? largest : package) + 4095) / 4096 * 4096 + 4096 ))
    rooms=$(printf 'disk:%s\n' "$(below "$first")" "$(below "$largest")" "$(below "$package")" | sort -u)
    rooms="$rooms $(printf 'bytes:%s ' $(( first / 2 )) $(( largest / 2 )) $(( package / 2 )))disk:$enough"
  else
    # Still a full disk, and one with room for a small workbook's files.
    bad "the logged run wrote no temporary file or no package in %TEMP%: $(paste -sd ' ' - <<<"$sizes")"
    enough=65536
    rooms="disk:0 disk:$enough"
  fi
  for room in $rooms; do
    sb="$WORK/room.${room/:/.}"
    cp -a "$WORK/demo" "$sb"
    if [[ $room == disk:* ]]; then
      small_disk "$sb/$TEMP_REL" "${room#disk:}"
      HOST_TEMP="$sb/$TEMP_REL" report "$sb" run
    else
      small_disk "$sb/$TEMP_REL" "$enough"
      HOST_TEMP="$sb/$TEMP_REL" QUORVEL_NOSPACE_UNDER="$sb/$TEMP_REL" QUORVEL_NOSPACE_ROOM="${room#bytes:}" \
        LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" report "$sb" run
    fi
    out="$sb.run.out"
    line=$(grep -E "$WRONG" "$out" "$sb.run.err") && bad "($room) said as another fault: $line"
    line=$(grep -E "$LIBRARY" "$sb.run.err") && bad "($room) a line of the library's on the error stream: $line"
    left=$(names "$sb/$TEMP_REL")
    [[ $left == filler ]] || bad "($room) left in %TEMP%: $left"
    left=$(ls -A "$sb/$DOCUMENTS_REL" 2>/dev/null | grep -v '^blank1\.xlsx$' | paste -sd ' ' -)
    [[ -z $left ]] || bad "($room) left in Documents: $left"
    if [[ $room == disk:$enough ]]; then
      grep -q '^excel shows' "$out" || bad "($room) with room for every file no workbook: $(messages "$out" | head -2)"
    else
      grep -q '^excel shows' "$out" && bad "($room) a workbook was shown"
      messages "$out" | grep -q "$EXCEL_FULL" || bad "($room) the full disk not said in Excel's words: $(messages "$out" | head -2)"
    fi
  done
  echo "%TEMP% with little room ("$rooms"): said as a full disk in Excel's words, shown with room"
fi

if [[ $CASE == temporaries ]]; then
  # The shipped demo (every record), whose month's report has a sheet of many rows.
  full="$WORK/full"
  "$SIM" install --root "$full" >/dev/null || fail "install"
  run "$full" load 'clock 2026-12-14T09:00:00' 'answer Yes' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'quit' ||
    fail "the demo's records: $(grep '^msgbox' "$full.load.out" | head -2)"
  logged_sizes full
  [[ -n $largest && -n $package ]] || fail "the logged run wrote no temporary file or no package in %TEMP%: $(paste -sd ' ' - <<<"$sizes")"
  # Room for the package in whole pages, which the sheet's temporary file does not fit in.
  room=$(( (package + 4095) / 4096 * 4096 ))
  (( largest > room )) || fail "the largest temporary file ($largest bytes) fits where the package ($package bytes) does"
  sb="$WORK/temporaries"
  cp -a "$full" "$sb"
  small_disk "$sb/$TEMP_REL" "$room"
  HOST_TEMP="$sb/$TEMP_REL" report "$sb" run
  out="$sb.run.out"
  grep -q '^excel shows' "$out" && bad "a workbook was shown: $(grep '^excel shows' "$out")"
  messages "$out" | grep -q "$EXCEL_FULL" || bad "the full disk not said in Excel's words: $(messages "$out" | head -2)"
  line=$(grep -E "$WRONG" "$out" "$sb.run.err") && bad "said as another fault: $line"
  left=$(names "$sb/$DOCUMENTS_REL")
  [[ -z $left ]] || bad "left in Documents: $left"
  left=$(names "$sb/$TEMP_REL")
  [[ $left == filler ]] || bad "left in %TEMP%: $left"
  echo "%TEMP% with room for the package ($package bytes) but not for the sheet's temporary file ($largest bytes): said as a full disk"
fi

if [[ $CASE == kill ]]; then
  logged="$WORK/logged"
  cp -a "$WORK/demo" "$logged"
  QUORVEL_WRITE_LOG="$WORK/logged.points" report "$logged" run
  grep -q '^excel shows' "$logged.run.out" || fail "the logged report showed no workbook: $(messages "$logged.run.out" | head -2)"
  points=$(awk -F'\t' '$3 ~ /\/AppData\/Local\/Temp\/|\/Documents\/[^\/]*\.xlsx/ { print $1 }' "$WORK/logged.points")
  [[ -n $points ]] || fail "no write point of the workbook among the $(wc -l <"$WORK/logged.points") of the logged report"
  for at in $points; do
    sb="$WORK/kill.$at"
    cp -a "$WORK/demo" "$sb"
    # (In a subshell whose error stream takes the shell's notice of the kill.)
    (QUORVEL_KILL_AT_WRITE=$at report "$sb" killed) 2>/dev/null
    status=$?
    what=$(awk -F'\t' -v n="$at" '$1 == n { sub(/.*\/c\//, "", $3); print $2 " " $3 }' "$WORK/logged.points")
    (( status == 137 )) || { bad "(killed at $at, $what) the report was not killed (status $status)"; continue; }
    [[ -z $(names "$HOST_TEMP") ]] || bad "(killed at $at, $what) left in the host's temporary folder: $(names "$HOST_TEMP")"
    report "$sb" next
    grep -q '^excel shows' "$sb.next.out" || bad "(killed at $at, $what) the next report showed no workbook: $(messages "$sb.next.out" | head -2)"
    left=$(ls -A "$sb/$DOCUMENTS_REL" | grep -vE '^blank1( \(2\))?\.xlsx$' | paste -sd ' ' -)
    [[ -z $left ]] || bad "(killed at $at, $what) left beside the workbook after the next report: $left"
    [[ -z $(names "$sb/$TEMP_REL") ]] || bad "(killed at $at, $what) left in %TEMP% after the next report: $(names "$sb/$TEMP_REL")"
    rm -rf "$sb" "$sb".*
  done
  echo "a report killed at each of the $(wc -w <<<"$points") write points of its workbook: nothing left"
fi

(( failures == 0 )) || fail "$failures checks"

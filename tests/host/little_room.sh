#!/usr/bin/env bash
# A disk with a little room left, as disks are usually full: writes go through until the room is
# used, the write that crosses it is written in part, the next one is refused (ENOSPC). The
# project's preload library gives drive C: of a sandbox that much room; the amounts are taken from
# a logged run of the same start, at the write a case is about: before any of it, or part of it.
# - (1) Outlook's first start, its default data file Outlook.pst made with too little room: the
#   start says that the disk is full, leaves no Outlook.pst that is not whole and nothing beside
#   it, and the next start with room works.
# - (2) The first run's copies with too little room (a fresh install's copy of blank.pst, a
#   reinstall's backup copy and its copy of blank.pst, an upgrade's automatic backup): said as a
#   full disk, never "Permission denied"; the next start with room finishes.
# - (3) The upgrade's second half on a copy-on-write disk, where writes over bytes a file has need
#   room too: the new store that cannot be opened for writing is said as a full disk, not as a
#   damaged file, the old data is kept, and the next start with room finishes the upgrade.
# - (4) A report whose workbook finds too little room: the message says that the disk is full,
#   no workbook is shown and no part of one is left; the next run with room shows the report.
# Usage: little_room.sh OUTLOOK_SIM NOSPACE_LIBRARY [CASE...], CASE one of first_start (1),
# copies (2), upgrade (3) and report (4); every one when none is named.
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASES=" ${*:3} "
[[ -n ${CASES// /} ]] || CASES=" first_start copies upgrade report "
wanted() { [[ $CASES == *" $1 "* ]]; }
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
# Excel's words for a full disk too.
FULL="$FULL|too small for the file or is full"
# What a full disk must never be said as.
WRONG='Permission denied|not a personal folders file|Unrecognized database format|ZIP_ERRNO|cannot be opened'
OUTLOOK_REL="c/Users/user/AppData/Local/Microsoft/Outlook"
DOCUMENTS_REL="c/Users/user/Documents"
FIRST=('clock 2026-12-14T09:30:00' 'answer No' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'dump stores' 'quit')

messages() { grep -E '^msgbox |^outlook-sim: |^Outlook: ' "$1"; }

# with_room SANDBOX NAME ROOM LINE...: `run` with drive C: holding ROOM bytes of room ("": more
# than any run needs), its writes that need room logged to SANDBOX.NAME.log; COW=1 in the
# environment makes it a copy-on-write disk.
with_room() {
  local sb="$1" name="$2" room="${3:-1000000000000}"; shift 3
  rm -f "$sb.$name.log"
  QUORVEL_NOSPACE_UNDER="$sb/c" QUORVEL_NOSPACE_ROOM="$room" QUORVEL_NOSPACE_COW="${COW:-0}" \
    QUORVEL_NOSPACE_LOG="$sb.$name.log" LD_PRELOAD="$NOSPACE" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" run "$sb" "$name" "$@"
}

# rooms LOG PATH_REGEX [SINCE_REGEX]: the amounts of room at which the first and the last write
# to a file matching PATH_REGEX (of those after the last write to one matching SINCE_REGEX, when
# given) are met: none of the write, and half of it. Fails when the log has no such write.
rooms() {
  local found
  found=$(awk -v want="$2" -v since="${3:-}" '
    since != "" && $3 ~ since { n = 0; first = ""; next }
    $3 ~ want { line = $1 " " $2; if (first == "") first = line; last = line; n++ }
    END { if (n) print first; if (n > 1) print last }' "$1" |
    while read -r used count; do echo "$used"; echo $((used + count / 2)); done | sort -nu)
  [[ -n $found ]] || { echo "FAIL: no write to a file matching '$2' in $1" >&2; return 1; }
  echo "$found"
}

# said_full CASE OUT: the run said that the disk is full and said nothing of it as another fault.
said_full() {
  local line
  line=$(messages "$2" | grep -E "$WRONG") && bad "$1 a full disk was said as another fault: $line"
  messages "$2" | grep -qE "$FULL" || bad "$1 nothing said of the full disk: $(messages "$2" | grep -v "^Outlook: " | head -3 | paste -sd " " -)"
}

# leftovers SANDBOX: what stands beside the files of Outlook's and the data folder: logs, indexes,
# journals and temporaries of the stand-ins and the first run.
leftovers() {
  (cd "$1/c/Users/user/AppData" && find . \( -name '*-wal' -o -name '*-shm' -o -name '*-journal' \
    -o -name '~*' \) | sort | paste -sd ' ' -)
}

machines
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
# The preload gives the room it is told: a write that crosses it is short, the next is refused.
mkdir "$WORK/probe"
head -c 10000 /dev/zero >"$WORK/probe.src"
LD_PRELOAD="$NOSPACE" QUORVEL_NOSPACE_UNDER="$WORK/probe" QUORVEL_NOSPACE_ROOM=3000 \
  cp "$WORK/probe.src" "$WORK/probe/file" 2>/dev/null && fail "the preload gave more room than it was told"
[[ $(stat -c %s "$WORK/probe/file") == 3000 ]] || fail "the preload's room: $(stat -c %s "$WORK/probe/file") bytes written"

# (1) Outlook's first start: its Outlook.pst is built beside its name and linked into place. The
# rooms: in the build's log, and in its move into the file (the last write of the build).
if wanted first_start; then
  logged="$WORK/first"
  cp -a "$WORK/base" "$logged"
  with_room "$logged" room "" "${FIRST[@]}" || fail "(1) the logged first start: $(messages "$logged.room.out" | head -3)"
  points=$(rooms "$logged.room.log" '/Outlook/~[|][0-9.]+-wal$' &&
    rooms "$logged.room.log" '/Outlook/~[|][0-9.]+$' '/Outlook/~[|][0-9.]+-wal$') ||
    fail "(1) the logged first start made no Outlook.pst"
  for room in $points; do
    sb="$WORK/one.$room"
    cp -a "$WORK/base" "$sb"
    with_room "$sb" full "$room" "${FIRST[@]}"
    out="$sb.full.out"
    if ! grep -q 'Personal Folders file' "$out"; then
      said_full "(1 $room)" "$out"
      [[ ! -e "$sb/$OUTLOOK_REL/Outlook.pst" ]] || bad "(1 $room) an Outlook.pst was left by a start that failed"
    fi
    [[ -z $(leftovers "$sb") ]] || bad "(1 $room) left beside the files: $(leftovers "$sb")"
    run "$sb" again "${FIRST[@]}"
    grep -q 'Personal Folders file' "$sb.again.out" && grep -q 'successfully installed' "$sb.again.out" ||
      bad "(1 $room) with room again Outlook did not start: $(messages "$sb.again.out" | head -3)"
  done
fi

# (2) The first run's copies. A copy (to the data folder's temporary) refused part way is said as
# a full disk; the start after it, with room, finishes.
if wanted copies; then
  copies() { # copies NAME FROM LINE...: the start of machine FROM (made by the script LINE...) at each room of its copies
    local name="$1" from="$2"; shift 2
    local state="$WORK/$name"
    cp -a "$WORK/$from" "$state"
    (( $# == 0 )) || run "$state" make 'clock 2026-12-14T09:10:00' "$@" || fail "($name) the state: $(messages "$state.make.out" | head -3)"
    cp -a "$state" "$state.logged"
    with_room "$state.logged" room "" "${FIRST[@]}"
    local points room sb out
    points=$(rooms "$state.logged.room.log" '/data/~quorvel_copy\.tmp$') || { bad "($name) no copy in the logged start"; return; }
    for room in $points; do
      sb="$WORK/$name.$room"
      cp -a "$state" "$sb"
      with_room "$sb" full "$room" "${FIRST[@]}"
      out="$sb.full.out"
      grep -q 'successfully installed' "$out" || said_full "($name $room)" "$out"
      [[ -z $(leftovers "$sb") ]] || bad "($name $room) left beside the files: $(leftovers "$sb")"
      run "$sb" again "${FIRST[@]/09:30/09:40}"
      grep -q 'successfully installed' "$sb.again.out" ||
        bad "($name $room) with room again the first run did not finish: $(messages "$sb.again.out" | head -3)"
    done
  }
  copies fresh base
  copies reinstall user 'answer No' 'init R' 'init N'
fi

# (3) The upgrade: the first half exports the user's store with room; the second half meets too
# little room at its automatic backup copy, and on a copy-on-write disk at the first write into
# the new store (its opening) once the copy of blank.pst has the data file's name.
if wanted upgrade; then
  up="$WORK/upgrade"
  upgrade_first_half "$up"
  old_sum=$(md5sum <"$up/$DATA_REL/quorvel.pst")
  SECOND=('clock 2026-12-15T08:00:00' 'answer No' 'start' 'dump stores' 'quit')
  upgrade_at() { # upgrade_at NAME ROOM...: the second half with each room (COW as set), and the start after it
    local name="$1" room sb out kept f left; shift
    for room in "$@"; do
      sb="$WORK/$name.$room"
      cp -a "$up" "$sb"
      with_room "$sb" full "$room" "${SECOND[@]}"
      out="$sb.full.out"
      grep -q 'successfully installed' "$out" && bad "($name $room) the upgrade was said as done"
      said_full "($name $room)" "$out"
      kept=0
      for f in "$sb/$DATA_REL"/*.pst; do [[ $(md5sum <"$f") == "$old_sum" ]] && kept=1; done
      (( kept )) || bad "($name $room) no whole copy of the old data file: $(ls "$sb/$DATA_REL" | paste -sd ' ' -)"
      # On a copy-on-write disk the new store's own rollback journal may stay: its pages could not
      # be written back for want of room either; the next start with room plays it back.
      left=$(leftovers "$sb")
      [[ -z ${COW:-} ]] || left=$(tr ' ' '\n' <<<"$left" | grep -vx './Roaming/Nordavex/Quorvel/data/quorvel.pst-journal' | paste -sd ' ' -)
      [[ -z $left ]] || bad "($name $room) left beside the files: $left"
      run "$sb" again 'clock 2026-12-15T09:00:00' 'answer No' 'answer OK' 'start' "${DUMP[@]}" 'quit'
      grep -q 'successfully installed' "$sb.again.out" ||
        bad "($name $room) with room again the upgrade did not finish: $(messages "$sb.again.out" | head -3)"
      records "$sb.again.out" | cmp -s - "$WORK/user.records" || bad "($name $room) with room again not every record is back"
    done
  }
  cp -a "$up" "$up.logged"
  with_room "$up.logged" room "" "${SECOND[@]}"
  # The first write's rooms (sed reads its whole input: no SIGPIPE fails the pipeline).
  points=$(rooms "$up.logged.room.log" '/data/~quorvel_copy\.tmp$' | sed -n '1,2p') || fail "(3) no backup copy in the logged second half"
  upgrade_at upgrade $points
  cp -a "$up" "$up.cow"
  COW=1 with_room "$up.cow" room "" "${SECOND[@]}"
  points=$(rooms "$up.cow.room.log" '/data/quorvel\.pst$' '/data/~quorvel_copy\.tmp$' | sed -n '1,2p') ||
    fail "(3) no write into the new store in the logged second half"
  COW=1 upgrade_at upgrade-cow $points
fi

# (4) A report run of the demo data whose workbook finds too little room.
if wanted report; then
  cp -a "$WORK/demo" "$WORK/report.logged"
  with_room "$WORK/report.logged" room "" "${REPORT[@]}"
  grep -q '^excel shows' "$WORK/report.logged.room.out" || fail "(4) the logged report run showed no workbook"
  points=$(rooms "$WORK/report.logged.room.log" '/Documents/([^/]*\.xlsx|~[|][0-9.]+)$') || points=
  [[ -n $points ]] || bad "(4) the workbook's writes were not seen"
  for room in $points; do
    sb="$WORK/report.$room"
    cp -a "$WORK/demo" "$sb"
    with_room "$sb" full "$room" "${REPORT[@]}"
    out="$sb.full.out"
    said_full "(4 $room)" "$out"
    grep -q '^excel shows' "$out" && bad "(4 $room) a workbook was shown"
    [[ -z $(ls "$sb/$DOCUMENTS_REL" 2>/dev/null) ]] || bad "(4 $room) left in Documents: $(ls "$sb/$DOCUMENTS_REL" | paste -sd ' ' -)"
    run "$sb" again "${REPORT[@]}"
    grep -q '^excel shows' "$sb.again.out" || bad "(4 $room) with room again no report: $(messages "$sb.again.out" | head -2)"
  done
fi

(( failures == 0 )) || fail "$failures checks"
echo "a disk with a little room (${CASES:1:-1}): said as a full disk, and finished with room"

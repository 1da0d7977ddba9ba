#!/usr/bin/env bash
# Outlook's start after one that was killed or refused, and on a machine whose own folder is full.
# - (temporaries) Outlook's first start builds its default data file beside its name
#   (a temporary of the machine, ~|PID.START.N) and links it into place. Killed before each write
#   of that temporary and before the link (the points of a logged run), the next start leaves no
#   temporary in Outlook's folder, and Outlook starts with its data file.
# - (machine_room) The machine's folder, where its own database lies (drive C: is a disk of its
#   own here), with no room, a few KB and 24 KB: the start says that the disk is full in Windows'
#   words, never as a disk I/O error; with room again it starts, and the registry holds what it
#   held.
# - (link_refused) The data file's name refused when it is linked into place, for room (ENOSPC,
#   EDQUOT: the folder has no room for another entry) and for another cause (EACCES): said as a
#   full disk for room, as a file that could not be created otherwise; nothing is left, and the
#   next start works.
# Usage: outlook_start.sh OUTLOOK_SIM NOSPACE_LIBRARY [CASE...], CASE one of temporaries,
# machine_room and link_refused; every one when none is named.
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASES=" ${*:3} "
[[ -n ${CASES// /} ]] || CASES=" temporaries machine_room link_refused "
wanted() { [[ $CASES == *" $1 "* ]]; }
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
OUTLOOK_REL="c/Users/user/AppData/Local/Microsoft/Outlook"
FIRST=('clock 2026-12-14T09:30:00' 'answer No' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'dump stores' 'quit')
NO_ROOM='There is not enough space on the disk'

messages() { grep -E '^msgbox |^outlook-sim: |^Outlook: ' "$1"; }
# The temporaries (of Outlook's data file) in Outlook's folder of SANDBOX.
temporaries() { (cd "$1/$OUTLOOK_REL" 2>/dev/null && ls -A | grep '^~|' | paste -sd ' ' -); }
# started SANDBOX NAME: what does not hold of a first start that worked (its transcript NAME).
started() {
  local out="$1.$2.out"
  grep -q '^  \\\\Personal Folders file "C:\\Users\\user\\AppData\\Local\\Microsoft\\Outlook\\Outlook.pst"' "$out" &&
    grep -q 'successfully installed' "$out" || echo "Outlook did not start: $(messages "$out" | head -3 | paste -sd ' ' -)"
}
# preloaded SANDBOX NAME LINE...: `run` with the preload loaded, told by the QUORVEL_NOSPACE_*
# variables of the environment.
preloaded() {
  LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" run "$@"
}

"$SIM" install --root "$WORK/base" >/dev/null || fail "install"

if wanted temporaries; then
  logged="$WORK/logged"
  cp -a "$WORK/base" "$logged"
  QUORVEL_WRITE_LOG="$WORK/first.log" run "$logged" first "${FIRST[@]}" ||
    fail "(temporaries) the logged first start: $(messages "$logged.first.out" | head -3)"
  # Each write of the temporary (its file, log, index and journal), and the link.
  points=$(awk -F'\t' '$3 ~ /\/Outlook\/~[|][0-9.]+(-wal|-shm|-journal)?$/ ||
                       ($2 == "link" && $3 ~ /\/Outlook\.pst$/) { print $1 }' "$WORK/first.log")
  [[ -n $points ]] || fail "(temporaries) the logged first start built no temporary in Outlook's folder"
  last=$(tail -n 1 <<<"$points")
  left=0
  for at in $points; do
    sb="$WORK/kill.$at"
    cp -a "$WORK/base" "$sb"
    QUORVEL_KILL_AT_WRITE=$at run "$sb" killed "${FIRST[@]}" 2>/dev/null
    status=$?
    (( status == 137 )) || { bad "(temporaries $at) the start was not killed (status $status)"; continue; }
    before=$(temporaries "$sb")
    [[ -z $before ]] || left=$((left + 1))
    [[ $at != "$last" || -n $before ]] || bad "(temporaries $at) the kill after the link left no temporary"
    run "$sb" again "${FIRST[@]}"
    problem=$(started "$sb" again)
    [[ -z $problem ]] || bad "(temporaries $at) $problem"
    [[ -z $(temporaries "$sb") ]] || bad "(temporaries $at) left after the next start: $(temporaries "$sb") (after the kill: $before)"
    rm -rf "$sb" "$sb".*
  done
  echo "temporaries: killed at $(wc -w <<<"$points") points, $left of them left a temporary"
  (( left > 0 )) || bad "(temporaries) no kill left a temporary: the case tests nothing"
fi

if wanted machine_room; then
  REG=('dump registry HKCU\Software\Tests' "dump registry $KEY")
  for room in 0 3000 24576; do
    sb="$WORK/room.$room"
    cp -a "$WORK/base" "$sb"
    # Drive C: on a disk of its own, so that only the machine's own files use the folder's room.
    mv "$sb/c" "$sb.drive" && ln -s "$sb.drive" "$sb/c" || fail "(machine_room) cannot move drive C:"
    run "$sb" before 'registry HKCU\Software\Tests Kept yes' "${REG[@]}" || fail "(machine_room) the registry"
    QUORVEL_NOSPACE_UNDER="$sb" QUORVEL_NOSPACE_ROOM="$room" preloaded "$sb" full "${FIRST[@]}"
    out="$sb.full.out"
    grep -q "$NO_ROOM" "$out" || bad "(machine_room $room) nothing said of the full disk: $(grep '^outlook-sim' "$out" | head -3)"
    line=$(grep -E 'disk I/O error|database or disk is full' "$out") && bad "(machine_room $room) said as: $line"
    run "$sb" after "${REG[@]}"
    [[ "$(grep -v '^outlook-sim' "$sb.after.out")" == "$(grep -v '^outlook-sim' "$sb.before.out")" ]] ||
      bad "(machine_room $room) the registry changed: $(diff "$sb.before.out" "$sb.after.out" | paste -sd ' ' -)"
    grep -q '^  Kept = REG_SZ "yes"$' "$sb.after.out" || bad "(machine_room $room) the registry's value is lost"
    run "$sb" again "${FIRST[@]}"
    problem=$(started "$sb" again)
    [[ -z $problem ]] || bad "(machine_room $room) with room again: $problem"
  done
fi

if wanted link_refused; then
  # ERRNO and what the start says.
  while read -r errno said; do
    sb="$WORK/link.$errno"
    cp -a "$WORK/base" "$sb"
    QUORVEL_NOSPACE_UNDER="$sb/c" QUORVEL_NOSPACE_ROOM=1000000000000 QUORVEL_NOSPACE_LINK=1 QUORVEL_NOSPACE_ERRNO="$errno" \
      preloaded "$sb" refused "${FIRST[@]}"
    out="$sb.refused.out"
    if [[ $said == full ]]; then
      grep -q "$NO_ROOM" "$out" && ! grep -q 'could not be created' "$out" ||
        bad "(link_refused $errno) not said as a full disk: $(messages "$out" | head -3)"
    else
      grep -q 'Outlook.pst could not be created' "$out" && ! grep -q "$NO_ROOM" "$out" ||
        bad "(link_refused $errno) not said as a file that could not be created: $(messages "$out" | head -3)"
    fi
    [[ ! -e "$sb/$OUTLOOK_REL/Outlook.pst" ]] || bad "(link_refused $errno) an Outlook.pst was made"
    [[ -z $(temporaries "$sb") ]] || bad "(link_refused $errno) left: $(temporaries "$sb")"
    run "$sb" again "${FIRST[@]}"
    problem=$(started "$sb" again)
    [[ -z $problem ]] || bad "(link_refused $errno) the next start: $problem"
  done <<'EOF'
ENOSPC full
EDQUOT full
EACCES created
EOF
fi

(( failures == 0 )) || fail "$failures check(s) failed"
echo "ok"

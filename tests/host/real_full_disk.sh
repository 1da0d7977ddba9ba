#!/usr/bin/env bash
# A full disk as the host's file system gives it (ENOSPC), met by Outlook (`outlook-sim`) and the
# add-in: the project's preload library refuses every write that adds data to a file below the
# user's Nordavex\Quorvel folder, from the start or after some of them (the disk fills halfway).
# SQLite cannot even make the index of a database's log there.
# - (a) A start with an intact store in the profile: the store opens and its folders and items are
#   listed; nothing is said of the data file, nothing is left beside it, and a start with room
#   again reads the same.
# - (b) A report run, full from the start and at each of its writes to temp.mdb (the scratch
#   table emptied, then loaded): no database is taken for a damaged one, the run says that the
#   disk is full and shows no workbook; a run with room again shows the report.
# - (c) The upgrade's second half: the import fails with the store's refusal, which its message
#   names, and is not said as done; the old data file is kept whole, nothing is left beside the data files, and a start with
#   room again finishes the import.
# Usage: real_full_disk.sh OUTLOOK_SIM NOSPACE_LIBRARY
set -uo pipefail
SIM="$1"
NOSPACE="$2"
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
QUORVEL_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel"
DATA_FILE='C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst'

# full SANDBOX NAME AFTER LINE...: `run` with every write that adds data below the user's
# Quorvel folder refused after the first AFTER of them.
full() {
  local sb="$1" name="$2" after="$3"; shift 3
  QUORVEL_NOSPACE_UNDER="$sb/$QUORVEL_REL" QUORVEL_NOSPACE_AFTER="$after" LD_PRELOAD="$NOSPACE" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" run "$sb" "$name" "$@"
}
# The companions of SQLite left below the user's Quorvel folder.
beside() { (cd "$1/$QUORVEL_REL" && find . -name '*-wal' -o -name '*-shm' -o -name '*-journal' | sort | paste -sd ' ' -); }
# The store listed in the profile once.
listed() { [[ $(grep -c "^  \\\\\\\\Quorvel file \"$DATA_FILE\"" "$1") == 1 ]]; }

# The installed product, the user's data (five time entries of their own) and the demo's.
machines
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
# The preload refuses what it should.
mkdir "$WORK/probe"
LD_PRELOAD="$NOSPACE" QUORVEL_NOSPACE_UNDER="$WORK/probe" bash -c 'echo x | cat >"$1/file"' _ "$WORK/probe" 2>/dev/null &&
  fail "the preload refused nothing"

# (a) The user's store in the profile: full from the start, and filling halfway.
for after in 0 3 9 20; do
  sb="$WORK/a$after"
  cp -a "$WORK/user" "$sb"
  full "$sb" full "$after" 'clock 2026-12-14T09:30:00' 'start' "${DUMP[@]}" 'quit'
  out="$sb.full.out"
  listed "$out" || bad "(a $after) the store is not listed: $(grep '^msgbox\|^Outlook: The\|^outlook-sim' "$out" | head -3)"
  records "$out" >"$sb.records"
  cmp -s "$sb.records" "$WORK/user.records" || bad "(a $after) the store's items were not read: $(wc -l <"$sb.records") records"
  line=$(grep -E 'quorvel\.pst|personal folders|could not' "$out" | grep -v '^  ')
  [[ -z $line ]] || bad "(a $after) something was said of the data file: $line"
  [[ -z $(beside "$sb") ]] || bad "(a $after) left beside the files: $(beside "$sb")"
  (( after > 0 )) || cmp -s "$sb/$DATA_REL/quorvel.pst" "$WORK/user/$DATA_REL/quorvel.pst" ||
    bad "(a $after) the data file changed on a disk full from the start"
  # With room again, the next start reads the same.
  run "$sb" again 'clock 2026-12-14T09:40:00' 'start' "${DUMP[@]}" 'quit'
  listed "$sb.again.out" && records "$sb.again.out" | cmp -s - "$WORK/user.records" ||
    bad "(a $after) with room again the store is not read whole"
done

# (b) A report run of the demo data: full from the start, and filling halfway through its writes
# to temp.mdb, at each of them (counted in a logged run with room: the emptying's and the
# loading's).
logged="$WORK/b.logged"
cp -a "$WORK/demo" "$logged"
QUORVEL_NOSPACE_UNDER="$logged/$QUORVEL_REL" QUORVEL_NOSPACE_ROOM=1000000000000 QUORVEL_NOSPACE_LOG="$logged.log" \
  LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  run "$logged" room "${REPORT[@]}"
grep -q '^excel shows' "$logged.room.out" || fail "(b) the logged report run showed no workbook"
# The commits to its log or journal; a write into the file itself moves saved pages in, which a
# refusal leaves in the log.
points=$(awk '$3 ~ /\/temp\.mdb-(wal|journal)$/ { print NR - 1 }' "$logged.log")
[[ -n $points ]] || fail "(b) the logged report run wrote nothing to temp.mdb"
filled=0
for after in 0 $points; do
  sb="$WORK/b$after"
  cp -a "$WORK/demo" "$sb"
  full "$sb" full "$after" "${REPORT[@]}"
  out="$sb.full.out"
  line=$(grep -E 'Unrecognized database format|cannot be opened|could not be read|not a personal folders' "$out")
  [[ -z $line ]] || bad "(b $after) a database was taken for a damaged one: $line"
  while IFS= read -r line; do
    [[ -z $line ]] || grep -qiE "$FULL" <<<"$line" || bad "(b $after) the message does not say that the disk is full: $line"
  done <<<"$(message "$out" 'report|\.mdb|could not|cannot')"
  # The run says that the disk is full and shows no workbook.
  [[ -n $(message "$out" "$FULL") ]] || bad "(b $after) the report run said nothing of the full disk"
  [[ -z $(message "$out" 'cannot be filled') ]] || filled=$((filled + 1))
  grep -q '^excel shows' "$out" && bad "(b $after) a workbook was shown"
  # With room again, the report is made.
  run "$sb" again "${REPORT[@]}"
  grep -q '^excel shows' "$sb.again.out" || bad "(b $after) with room again no report: $(grep '^msgbox' "$sb.again.out" | head -2)"
  [[ -z $(grep '^msgbox' "$sb.again.out") ]] || bad "(b $after) with room again: $(grep '^msgbox' "$sb.again.out" | head -2)"
done

(( filled > 0 )) || bad "(b) no run met the full disk while it loaded the entries"

# (c) An upgrade of the user's data: the first half exports the store with room; the second half
# meets the full disk, from the start (the old file's copy is refused) and at points halfway
# (the import is refused).
up="$WORK/upgrade"
upgrade_first_half "$up"
old_sum=$(md5sum <"$up/$DATA_REL/quorvel.pst")
imports=0
for after in 0 8 15 30 60; do
  sb="$WORK/c$after"
  cp -a "$up" "$sb"
  full "$sb" full "$after" 'clock 2026-12-15T08:00:00' 'answer No' 'start' 'dump stores' 'quit'
  out="$sb.full.out"
  grep -q 'successfully installed' "$out" && bad "(c $after) the upgrade was said as done"
  line=$(grep -E 'not a personal folders|Unrecognized' "$out")
  [[ -z $line ]] || bad "(c $after) a file was taken for a damaged one: $line"
  line=$(message "$out" 'could not be imported')
  if [[ -n $line ]]; then
    imports=$((imports + 1))
    grep -qE "$FULL" <<<"$line" || bad "(c $after) the import's message gives no cause: $line"
  else
    line=$(message "$out" 'could not')
    [[ -n $line ]] || bad "(c $after) nothing was said: $(grep '^msgbox\|^outlook-sim' "$out" | head -3)"
    [[ -z $line ]] || grep -qE "$FULL" <<<"$line" || bad "(c $after) the message does not say that the disk is full: $line"
  fi
  # The old data is kept whole: as the data file, or as the copy the message names.
  kept=0
  for f in "$sb/$DATA_REL"/*.pst; do [[ $(md5sum <"$f") == "$old_sum" ]] && kept=1; done
  (( kept )) || bad "(c $after) no whole copy of the old data file: $(ls "$sb/$DATA_REL" | paste -sd ' ' -)"
  [[ -z $(beside "$sb") ]] || bad "(c $after) left beside the files: $(beside "$sb")"
  # With room again, the next start finishes the upgrade with every record of the user.
  run "$sb" again 'clock 2026-12-15T09:00:00' 'answer No' 'answer OK' 'start' "${DUMP[@]}" 'quit'
  grep -q 'successfully installed' "$sb.again.out" ||
    bad "(c $after) with room again the upgrade did not finish: $(grep '^msgbox\|^outlook-sim' "$sb.again.out" | head -3)"
  records "$sb.again.out" | cmp -s - "$WORK/user.records" || bad "(c $after) with room again not every record is back"
done
(( imports > 0 )) || bad "(c) no run reached the import"

(( failures == 0 )) || fail "$failures checks"
echo "a real full disk: the store read, the report run without a damaged database, the import refused and finished with room"

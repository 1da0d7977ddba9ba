#!/usr/bin/env bash
# The upgrade's export killed at each of its writes: Outlook (`outlook-sim`) runs the upgrade's
# first half over the demo database, once with its writes logged (QUORVEL_WRITE_LOG), then once
# per write to the all-users folder, killed just before it (QUORVEL_KILL_AT_WRITE). After each
# kill every `quorvel_backup_*.txt` there holds the bytes of the export that was not killed;
# the next start, a minute later, answered Yes, exports anew, whole, and leaves no file in that
# folder but the installed ones and whole exports; a start answered No leaves none either.
# EVERY (second argument, default 1) keeps, of the export's run of writes to its file, every
# EVERY-th besides its first and last (the sanitized build); every other write is always a
# point. Whole (`export_kill.sh SIM [EVERY]`), or split: `... EVERY setup DIR` makes the state
# and logs the first half into DIR, `... EVERY part K/M DIR` kills at every M-th point from the
# K-th from DIR, in a work folder of its own (sweep_split in sweep_common.sh).
set -uo pipefail
SIM="$1"
EVERY="${2:-1}"
. "$(dirname "$0")/sweep_common.sh"
sweep_split "${@:3}"
COMMON_REL="c/ProgramData/Nordavex/Quorvel"
export COMMON_REL
export FIRST_HALF="$(printf '%s\n' 'clock 2026-12-14T10:05:00' 'answer Yes' 'start')"

# points LOG: the writes to the all-users folder; of a run of writes to one file's stream, the
# first, every EVERY-th and the last.
points() {
  awk -F'\t' -v folder="/$COMMON_REL/" -v every="$EVERY" '
    function flush() { if (n && !taken) print last; n = 0 }
    !index($3, folder) { next }
    { key = $2 "\t" $3
      if ($2 != "stream-write" || key != prev) flush()
      if ($2 != "stream-write") print $1
      else { taken = n++ % every == 0; if (taken) print $1; last = $1 }
      prev = key }
    END { flush() }' "$1"
}

# make_first_half: in $WORK, the state (a first run of an earlier version with the demo database
# loaded, the setup program's `init N` after it), the first half without a kill (its export,
# and its writes), the installed files of the all-users folder and the points.
make_first_half() {
  "$SIM" install --root "$WORK/state" >/dev/null || fail "install"
  ls -A "$WORK/state/$COMMON_REL" | sort >"$WORK/installed"
  run "$WORK/state" make 'clock 2026-12-14T09:00:00' 'answer Yes' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' \
    'quit' "registry $KEY Version_Previous 3010" 'init N' || fail "the earlier version's first run"
  cp -a "$WORK/state" "$WORK/whole"
  printf '%s\n' "$FIRST_HALF" >"$WORK/whole.script"
  QUORVEL_WRITE_LOG="$WORK/writes" "$SIM" run --root "$WORK/whole" "$WORK/whole.script" >"$WORK/whole.out" 2>&1 ||
    fail "the first half without a kill: $(cat "$WORK/whole.out")"
  grep -q '^msgbox "Quorvel" "In order to continue' "$WORK/whole.out" || fail "the first half did not finish"
  cp "$WORK/whole/$COMMON_REL/quorvel_backup_20261214-1005.txt" "$SETUP/export" || fail "no export"
  rm -rf "$WORK/whole"
  (( $(grep -c '^Time;' "$SETUP/export") > 10 )) || fail "the export holds too few time entries"
  local writes
  writes=$(grep -c "/$COMMON_REL/" "$WORK/writes")
  (( writes > 10 )) || fail "too few writes to the all-users folder: $writes"
  points "$WORK/writes" >"$WORK/points"
  touch "$WORK/made"
}
[[ -z $MAKE ]] || make_first_half
[[ -n $CHAINS ]] || { echo "the first half logged for the parts: $(wc -l <"$WORK/points") points"; exit 0; }

# leftovers SANDBOX: what the all-users folder holds besides the installed files and whole
# exports.
leftovers() {
  local f
  for f in $(ls -A "$1/$COMMON_REL" | sort | comm -13 "$SETUP/installed" -); do
    [[ $f == quorvel_backup_*.txt ]] && cmp -s "$1/$COMMON_REL/$f" "$SETUP/export" && continue
    echo -n "$f "
  done
}

# kill_export POINT: the first half killed before that write, then the starts after it. Prints
# what does not hold.
kill_export() {
  local at="$1" sb="$WORK/run.$1" f
  cp -a "$SETUP/state" "$sb"
  printf '%s\n' "$FIRST_HALF" >"$sb.script"
  QUORVEL_KILL_AT_WRITE=$at "$SIM" run --root "$sb" "$sb.script" >"$sb.out" 2>&1
  local status=$?
  (( status == 137 )) || { echo "$at: the first half was not killed (status $status)"; rm -rf "$sb" "$sb".*; return; }
  for f in "$sb/$COMMON_REL"/quorvel_backup_*.txt; do
    [[ -e $f ]] || continue
    cmp -s "$f" "$SETUP/export" ||
      echo "$at: after the kill ${f##*/} is not a whole export ($(stat -c %s "$f") of $(stat -c %s "$SETUP/export") bytes)"
  done
  cp -a "$sb" "$sb.no"
  run "$sb" again 'clock 2026-12-14T10:06:00' 'answer Yes' 'start'
  grep -q '^msgbox "Quorvel" "In order to continue' "$sb.again.out" ||
    echo "$at: the next start did not finish the first half: $(grep '^msgbox' "$sb.again.out" | head -2)"
  cmp -s "$sb/$COMMON_REL/quorvel_backup_20261214-1006.txt" "$SETUP/export" ||
    echo "$at: the next start's export is not whole"
  local left
  left=$(leftovers "$sb")
  [[ -z $left ]] || echo "$at: after the next start (Yes) the all-users folder holds $left"
  run "$sb.no" again 'clock 2026-12-14T10:06:00' 'answer No' 'start'
  left=$(leftovers "$sb.no")
  [[ -z $left ]] || echo "$at: after the next start (No) the all-users folder holds $left"
  rm -rf "$sb" "$sb".*
}
export -f run leftovers kill_export

started=$SECONDS
share <"$SETUP/points" >"$WORK/mine"
[[ -s "$WORK/mine" ]] || fail "no point$(part_of)"
# (The shell's notice of each killed start is left out.)
xargs -P "${QUORVEL_SWEEP_JOBS:-$(( PARTS > 1 ? 1 : 2 ))}" -I{} bash -c 'kill_export {}' <"$WORK/mine" \
  >"$WORK/failures" 2>/dev/null
if [[ -s "$WORK/failures" ]]; then
  sort -n "$WORK/failures" | head -20
  fail "$(cut -d: -f1 "$WORK/failures" | sort -u | wc -l) of $(wc -l <"$WORK/mine") kills$(part_of) left a file that is not a whole export or a leftover"
fi
echo "the first half killed at $(wc -l <"$WORK/mine")$(part_of) of its $(grep -c "/$COMMON_REL/" "$SETUP/writes") writes" \
  "to the all-users folder: no part export, no leftover ($((SECONDS - started)) s)"

#!/usr/bin/env bash
# The first run's copy of blank.pst, killed while Outlook (`outlook-sim`) adds it to the profile:
# a fresh install and a reinstall (the user's data file there, no store) are each started once
# with their writes logged (QUORVEL_WRITE_LOG); then, from the same state, one start is killed
# before each write (QUORVEL_KILL_AT_WRITE) from the move that gives the copy the data file's
# name until the profile has recorded the store (the first commit of the machine's database
# after the store's first write, and the write after it), and Outlook starts once more without
# a kill. The add writes to the file before the profile records it, so that the file no longer
# equals blank.pst: every chain must end with the first run done, one Quorvel store of the data
# file in the profile, and no backup copy but whole copies of the user's file (none at a fresh
# install). STRIDE (second argument, default 1) keeps every STRIDE-th point.
set -uo pipefail
SIM="$1"
STRIDE="${2:-1}"
export STRIDE
. "$(dirname "$0")/sweep_common.sh"
sweep_split

# The machines: the installed product, the user's data and the demo's (sweep_common.sh).
machines
STATES=(fresh reinstall)
make_state fresh base demo
: >"$WORK/state.fresh.user"
# The user's data file without its store, as the setup program's removal (`init R`) leaves it.
make_state reinstall user demo 'answer No' 'init R' 'init N'
md5sum <"$WORK/state.reinstall/$DATA_REL/quorvel.pst" >"$WORK/state.reinstall.user"

START=('clock 2026-12-14T09:30:00' 'start' 'quit')
FINAL=('clock 2026-12-14T09:40:00' 'start' 'dump stores' "dump registry $KEY" 'quit')
export START_LINES="$(printf '%s\n' "${START[@]}")" FINAL_LINES="$(printf '%s\n' "${FINAL[@]}")"

# check STATE SANDBOX: the start after the killed one, and what it leaves; prints what failed.
check() {
  local st="$1" sb="$2"
  final_start "$sb"
  local f user
  user=$(cat "$SETUP/state.$st.user")
  for f in "$sb/$DATA_REL"/quorvel_backup_*.pst; do
    [[ -e $f ]] || continue
    [[ -n $user && $(md5sum <"$f") == "$user" ]] || echo "${f##*/} is no copy of the user's file ($(stat -c %s "$f") bytes)"
  done
}
export -f check

# points LOG: each write after the move onto the data file, until the write after the first
# commit of the machine's database (the profile) that follows the store's first write.
points() {
  awk -F'\t' '
    !moved { if ($2 == "move" && $3 ~ /\/data\/quorvel\.pst$/) moved = 1; next }
    { print $1 }
    $3 ~ /\/data\/quorvel\.pst/ { written = 1 }
    written && $3 ~ /\/machine\.db/ && $4 == "commit" { exit_after = $1 + 1 }
    exit_after && $1 >= exit_after { exit }' "$1"
}

started=$SECONDS
sweep points
if [[ -s "$WORK/failures" ]]; then
  head -40 "$WORK/failures"
  fail "$(wc -l <"$WORK/failures") chains left a bad state"
fi
echo "every start killed while it added its copy of blank.pst at $total points: each chain ended with the first" \
  "run done and no copy but the user's ($((SECONDS - started)) s)"

#!/usr/bin/env bash
# The copies of the first run, killed at each of their writes: Outlook (`outlook-sim`) starts on
# a fresh install, a reinstall (the user's data file there, no store), an upgrade's second half
# and a first run left at step "Demo" (the user's data file in the profile), each with a
# `blank.pst` that is normal, read-only (attribute 1) and hidden (attribute 2). One start of each
# is run with its writes logged (QUORVEL_WRITE_LOG); then, from the same state, one start is
# killed before each write of a copy (QUORVEL_KILL_AT_WRITE), and Outlook starts once more
# without a kill. Every chain must end with the first run done, one Quorvel store of the data
# file in the profile holding the records it should (the demo's, or the user's after the
# upgrade), each once, and the data folder holding the data file, neither read-only nor hidden,
# and whole copies of the user's file only (every `quorvel_backup_*.pst` byte for byte the
# user's file as it was; no part file, no temporary); the user's file in one of them.
#
# The writes of a copy: from its `copy` (a backup, `blank.pst` as the data file, to its name or
# to a temporary one) through its second half, the attribute changes (the machine's database)
# and the move that puts it in place, with the attribute change of that move, and the first
# write after it. Of a run of writes to the machine's database only the states that differ are
# kept: its first write (no transaction of the run committed) and the write after each commit
# frame's page (that transaction committed); a kill at any other of its writes leaves one of
# those. A copy not followed by a move ends at the first write that is no part of it, or after
# three transactions of the machine's database. STRIDE (third argument, default 1) keeps every
# STRIDE-th point, for the sanitized build. Then `setup DIR` or `part K/M DIR` split the sweep
# (sweep_split in sweep_common.sh).
set -uo pipefail
SIM="$1"
ATTRIB="$2"
STRIDE="${3:-1}"
BLANK_WIN='C:\ProgramData\Nordavex\Quorvel\blank.pst'
export ATTRIB
. "$(dirname "$0")/sweep_common.sh"
sweep_split "${@:4}"

# make_states: the machines (the installed product, the user's data and the demo's;
# sweep_common.sh), and from them the starts, each with its blank.pst, in $WORK.
make_states() {
  machines

  # The starts, each made from a machine (make_state NAME FROM RECORDS LINE...: RECORDS names the
  # records its store ends with, demo or user). The user's data file without its store, as the
  # setup program's removal (`init R`) leaves it.
  make_state fresh base demo
  make_state reinstall user demo 'answer No' 'init R' 'init N'
  make_state upgrade user user "registry $KEY Version_Previous 3010" 'init N' 'answer Yes' 'answer OK' 'start' 'init N'
  make_state demo_step user demo "registry $KEY Install_Step Demo" 'init N'
  STATES=()
  for st in fresh reinstall upgrade demo_step; do
    for attr in 0 1 2; do
      cp -a "$WORK/state.$st" "$WORK/state.$st.$attr"
      cp "$WORK/state.$st.data" "$WORK/state.$st.$attr.data"
      (( attr == 0 )) || "$ATTRIB" "$WORK/state.$st.$attr" "$BLANK_WIN" "$attr" ||
        fail "state $st.$attr: the attributes of blank.pst"
      # The user's file as the start finds it; none at a fresh install.
      if [[ -e "$WORK/state.$st/$DATA_REL/quorvel.pst" ]]; then
        md5sum <"$WORK/state.$st/$DATA_REL/quorvel.pst" >"$WORK/state.$st.$attr.user"
      else
        : >"$WORK/state.$st.$attr.user"
      fi
      STATES+=("$st.$attr")
    done
  done
}
[[ -z $MAKE ]] || make_states

# The start (the demo offer and the upgrade's backup question take their default, Yes; the
# save dialog is cancelled), and the start after it.
# The registry's values too.
DUMP=('dump stores' "dump registry $KEY" "${DUMP[@]:1}")
START=('clock 2026-12-14T09:30:00' 'start' 'quit')
FINAL=('clock 2026-12-14T09:40:00' 'start' "${DUMP[@]}" 'quit')
export START_LINES="$(printf '%s\n' "${START[@]}")" FINAL_LINES="$(printf '%s\n' "${FINAL[@]}")"

# check STATE SANDBOX: the start after the start of the state, and what it leaves. Prints
# nothing when it holds, else what failed.
check() {
  local st="$1" sb="$2" out="$2.final.out"
  final_start "$sb"
  grep -q '^  Install_Step = REG_SZ "[^"]' "$out" && echo "a step of the first run is still recorded"
  grep -q '^  Update = REG_SZ "1"$' "$out" && echo "the upgrade is still due"
  grep -qi 'malformed\|not a personal folders file' "$out" "$sb".*.out 2>/dev/null && echo "a damaged file was met"
  local data
  data=$(cat "$SETUP/state.$st.data")
  records "$out" >"$sb.records"
  cmp -s "$sb.records" "$SETUP/$data.records" ||
    echo "the store's records are not the $data's, each once: $(wc -l <"$sb.records"), $(uniq -d "$sb.records" | wc -l) doubled"
  # The data folder: the data file, writable and shown, and whole copies of the user's file.
  local f name user kept=
  user=$(cat "$SETUP/state.$st.user")
  [[ -f "$sb/$DATA_REL/quorvel.pst" ]] || echo "no data file"
  for f in "$sb/$DATA_REL"/* "$sb/$DATA_REL"/.[!.]*; do
    [[ -e $f ]] || continue
    name=${f##*/}
    if [[ $name == quorvel.pst ]]; then
      continue
    elif [[ $name =~ ^quorvel_backup_[0-9]{8}-[0-9]{4}(-[0-9]+)?\.pst$ ]]; then
      if [[ -z $user ]]; then
        echo "a copy $name at a fresh install"
      elif [[ $(md5sum <"$f") == "$user" ]]; then
        kept=1
      else
        echo "$name is not the user's file ($(stat -c %s "$f") bytes)"
      fi
    else
      echo "left in the data folder: $name"
    fi
  done
  [[ -z $user || -n $kept ]] || echo "no whole copy of the user's file"
  local bits
  if bits=$("$ATTRIB" "$sb" "$DATA_WIN\\quorvel.pst" 2>/dev/null); then
    (( bits & 1 )) && echo "the data file is read-only"
    (( bits & 2 )) && echo "the data file is hidden"
  fi
}
export -f check

# points LOG: the writes of the copies (see the top).
points() {
  awk -F'\t' '
    function take(n) { print n }
    { n = $1; op = $2; path = $3
      mdb = path ~ /\/machine\.db(-wal|-journal|-shm)?$/
      if (in_copy) {
        if (mdb) {
          if (!in_mdb) take(n)
          in_mdb = 1
          if (n == after) { take(n); if (moved || ++commits >= 3) in_copy = 0 }
          if ($4 == "commit") after = n + 2
          next
        }
        in_mdb = 0
        if (after > 0 && n >= after) after = 0
        if (op == "copy-half") { take(n); next }
        if (!moved && (op == "move" || op == "rename")) { take(n); moved = 1; next }
        # The first write that is no part of the copy ends it.
        take(n); in_copy = 0
      }
      if (op == "copy" && path !~ /\/Nordavex\/Quorvel\/reports\// && path !~ /\/Microsoft\/Outlook\//) {
        take(n); in_copy = 1; in_mdb = 0; moved = 0; commits = 0; after = 0
      }
    }' "$1"
}

started=$SECONDS
sweep points
failures="$WORK/failures"
if [[ -s "$failures" ]]; then
  head -60 "$failures"
  fail "$(wc -l <"$failures") chains left a bad state"
fi
[[ -n $CHAINS ]] || { echo "states made for the parts: $(paste -sd ' ' "$WORK/states")"; exit 0; }
echo "every start$(part_of) killed in its copies at $total points: each chain ended with the first run done, the data file" \
  "writable and shown, whole copies of the user's file only ($((SECONDS - started)) s)"

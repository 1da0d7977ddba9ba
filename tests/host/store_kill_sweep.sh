#!/usr/bin/env bash
# Outlook (`outlook-sim`) killed at each write to the data folder's files, and started again.
# Three runs are swept: a first run that takes the demo database, the reinstall into a profile
# that lost the store (the old file copied, the blank store copied over it and added, the demo
# taken), and the second half of an upgrade (the old file copied, the blank store copied over it
# and added, the export imported).
# The writes of one run are logged (QUORVEL_WRITE_LOG); then for each chosen write a fresh copy
# of the sandbox runs the same script killed just before that write (QUORVEL_KILL_AT_WRITE), and
# a start follows. Every chain must end with the Quorvel store in the profile once, the first
# run or the upgrade recorded as done, every record once (the records of a run that was not
# killed), nothing beside the data file after Outlook quits, and no "malformed" or "not a
# personal folders file" anywhere. Then the start after a kill in the upgrade's import is itself
# killed at each chosen write to the data folder's files, and a third start must end the same
# way.
#
# Chosen writes: every file operation; every commit frame of a write-ahead log (the log marks
# each), so that the run is killed once with each number of its transactions committed; and of
# each run of consecutive page writes to one file (a journal, a log, a data file's checkpoint)
# its first, middle and last write and its first write after the first commit. With EVERY > 1
# (the sanitized build) every EVERY-th of those. A kill at any other page of a log leaves the
# same committed transactions as the kill at the next commit frame, with only frames after the
# last commit, which recovery drops. A kill inside a checkpoint's pages replays the same log,
# which is kept until the checkpoint ends; a data file's page is overwritten only after the
# journal record of it is written, so any kill in a run of journal writes rolls back to the
# same file.
#
# Whole (`store_kill_sweep.sh SIM [EVERY]`), or split: `... EVERY setup DIR` makes the sandboxes,
# logs each run and checks it without a kill, into DIR; `... EVERY part K/M DIR` runs the chains
# of every M-th chosen write from the K-th (of the four runs' writes, in order) from DIR, in a
# work folder of its own (sweep_common.sh).
set -uo pipefail
SIM="$1"
EVERY="${2:-1}"
. "$(dirname "$0")/sweep_common.sh"
DATA=$DATA_REL
sweep_split "${@:3}"

lines() { printf '%s\n' "$@"; }

# check NAME EXPECTED OUT...: the end of a chain, whose last transcript is the last OUT; EXPECTED
# holds the records of the run not killed.
check() {
  local name="$1" expected="$2"; shift 2
  local out="${!#}"
  grep -qi 'malformed\|not a personal folders file' "$@" && { grep -hi 'malformed\|not a personal' "$@" | head -3; fail "$name"; }
  [[ $(grep -c '^  \\\\Quorvel file ' "$out") == 1 ]] || { cat "$out"; fail "$name: not one Quorvel store in the profile"; }
  grep -q '^  Startup = REG_SZ "3015"$' "$out" || fail "$name: the first run is not recorded as done"
  grep -q '^  Version_Previous = REG_SZ "3015"$' "$out" || fail "$name: Version_Previous"
  grep -q '^  Update = REG_SZ "1"$' "$out" && fail "$name: the upgrade is still due"
  grep '^  IPM' "$out" | sort >"$WORK/got"
  diff -q "$expected" "$WORK/got" >/dev/null ||
    fail "$name: not every record once: $(wc -l <"$WORK/got") of $(wc -l <"$expected"), $(uniq -d "$WORK/got" | wc -l) doubled"
  local left
  left=$(ls "$WORK/chain/$DATA" | grep -e '-wal$' -e '-shm$' -e '-journal$')
  [[ -z "$left" ]] || fail "$name: left beside the data file after Outlook quit: $left"
}

# points LOG: the chosen writes of a logged run to the data folder's files.
points() {
  awk -F'\t' '
    function flush() {
      if (n) { print first; if (after) print after; if (n > 2) print first + int(n / 2); if (n > 1) print last }
      n = 0; after = 0; commit = 0
    }
    index($3, "/Nordavex/Quorvel/data/") {
      key = $2 "\t" $3
      if ($2 != "write" || key != prev) flush()
      if ($2 != "write") print $1
      else {
        if (!n) first = $1
        last = $1; n++
        # 1: the first commit frame header is written, 2: its page too.
        if (commit == 2 && !after) after = $1
        else if (commit == 1) commit = 2
        if ($4 == "commit") { print $1; if (!commit) commit = 1 }
      }
      prev = key
    }
    END { flush() }' "$1" | sort -n -u | awk -v every="$EVERY" '(NR - 1) % every == 0'
}

# killed FROM SCRIPT N OUT: a fresh copy of sandbox FROM in $WORK/chain runs SCRIPT killed before
# write N.
killed() {
  rm -rf "$WORK/chain" && cp -a "$1" "$WORK/chain"
  QUORVEL_KILL_AT_WRITE="$3" "$SIM" run --root "$WORK/chain" "$2" >"$4" 2>&1
  local code=$?
  [[ $code == 137 ]] || { tail -n 5 "$4"; fail "$2 at write $3: not killed (exit $code)"; }
}

restart() { # restart SCRIPT OUT NAME
  "$SIM" run --root "$WORK/chain" "$1" >"$2" 2>"$2.err" || { tail -n 20 "$2" "$2.err"; fail "$3: the start after the kill"; }
}

# The runs swept: NAME FROM SCRIPT RESTART, the sandbox FROM running SCRIPT.script killed, then
# RESTART.script. `twice` is the start after a kill in the middle of the import (in `killed-once`,
# which write `middle` of the upgrade's log killed), itself killed.
RUNS=('first-run installed first first-restart' 'reinstall reinstalling reinstall reinstall-restart'
  'upgrade upgrading second second-restart' 'twice killed-once second-restart second-restart')

# make_runs: in $WORK, the sandboxes and scripts of the runs, each run's log (NAME.log), the
# records it ends with when not killed (NAME.expected), checked, and its chosen writes
# (NAME.points; a run without one fails the setup).
make_runs() {
  # The restart's script: a start that takes the demo offer again if it comes and declines the
  # upgrade's backup if asked, then the dumps that the checks read.
  local DUMPS=('dump stores') folder
  for folder in 'Time Entries' 'Expenses' 'Expenses\Expense Types' 'Activities' 'Employees' 'Projects' \
                'Projects\Project Types' 'Rates'; do
    DUMPS+=("dump folder \"\\Quorvel\\$folder\"")
  done
  DUMPS+=('quit' "dump registry $KEY")

  "$SIM" install --root "$WORK/installed" >/dev/null || fail "install"

  # The first run: demo database taken, assistant closed.
  local FIRST=('clock 2026-12-14T09:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'quit')
  lines "${FIRST[@]}" >"$WORK/first.script"
  lines 'clock 2026-12-14T09:40:00' 'answer Yes' 'start' "${DUMPS[@]}" >"$WORK/first-restart.script"
  # prepare NAME ANSWER: a copy of the installed sandbox after that first run and an upgrade's
  # first half answered ANSWER (Yes: the export, Update "1"; No: nothing exported), which both take
  # the store out of the profile, then the registration that makes the next start a first run.
  prepare() {
    cp -a "$WORK/installed" "$WORK/$1"
    lines "${FIRST[@]}" "registry $KEY Version_Previous 3010" 'init N' 'clock 2026-12-14T10:05:00' "answer $2" \
      'start' 'init N' >"$WORK/$1.script"
    "$SIM" run --root "$WORK/$1" "$WORK/$1.script" >"$WORK/$1.out" 2>&1 || { cat "$WORK/$1.out"; fail "$1"; }
  }
  # The upgrade's second half declines the user's backup.
  prepare upgrading Yes
  lines 'clock 2026-12-14T10:30:00' 'answer No' 'start' 'quit' >"$WORK/second.script"
  lines 'clock 2026-12-14T10:40:00' 'answer No' 'start' "${DUMPS[@]}" >"$WORK/second-restart.script"
  # The upgrade declined leaves the old file, so that the next start is the reinstall; it takes the
  # demo.
  prepare reinstalling No
  lines 'clock 2026-12-14T10:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'quit' >"$WORK/reinstall.script"
  lines 'clock 2026-12-14T10:40:00' 'answer Yes' 'start' "${DUMPS[@]}" >"$WORK/reinstall-restart.script"

  # Each run logged, the records it ends with taken as the expected ones, and checked.
  local run name from script again
  for run in "${RUNS[@]:0:3}"; do
    read -r name from script again <<<"$run"
    rm -rf "$WORK/chain" && cp -a "$WORK/$from" "$WORK/chain"
    QUORVEL_WRITE_LOG="$WORK/$name.log" "$SIM" run --root "$WORK/chain" "$WORK/$script.script" >"$WORK/$name.out" 2>&1 ||
      { cat "$WORK/$name.out"; fail "$name: the logged run"; }
    restart "$WORK/$again.script" "$WORK/clean.out" "$name"
    grep '^  IPM' "$WORK/clean.out" | sort >"$WORK/$name.expected"
    [[ -s "$WORK/$name.expected" ]] || fail "$name: no records"
    check "$name (not killed)" "$WORK/$name.expected" "$WORK/$name.out" "$WORK/clean.out"
    points "$WORK/$name.log" >"$WORK/$name.points"
    have_points "run $name" "$WORK/$name.log" "$WORK/$name.points"
  done

  # The start after a kill in the middle of the import is killed at each of its chosen writes in
  # the data folder (taking the store out of the profile, putting the old file back, copying,
  # replacing, its logs and checkpoints), and a third start follows.
  awk -F'\t' 'index($3, "/Nordavex/Quorvel/data/") && $3 ~ /-wal$/ { w[++n] = $1 } END { print w[int(n / 2)] }' \
    "$WORK/upgrade.log" >"$WORK/middle"
  killed "$WORK/upgrading" "$WORK/second.script" "$(cat "$WORK/middle")" "$WORK/killed-once.out"
  rm -rf "$WORK/killed-once" && mv "$WORK/chain" "$WORK/killed-once"
  cp -a "$WORK/killed-once" "$WORK/chain"
  QUORVEL_WRITE_LOG="$WORK/twice.log" "$SIM" run --root "$WORK/chain" "$WORK/second-restart.script" >"$WORK/again.out" 2>&1 ||
    { cat "$WORK/again.out"; fail "the start after the kill in the import"; }
  cp "$WORK/upgrade.expected" "$WORK/twice.expected"
  points "$WORK/twice.log" >"$WORK/twice.points"
  have_points "run twice" "$WORK/twice.log" "$WORK/twice.points"
  touch "$WORK/made"
}
[[ -z $MAKE ]] || make_runs
[[ -n $CHAINS ]] || { echo "runs logged for the parts: ${RUNS[*]%% *}"; exit 0; }

# The chains of this part's share of the chosen writes, the runs' in order.
declare -A RUN
: >"$WORK/all"
for run in "${RUNS[@]}"; do
  name=${run%% *}
  RUN[$name]=$run
  sed "s/^/$name /" "$SETUP/$name.points" >>"$WORK/all"
done
share <"$WORK/all" >"$WORK/points"
middle=$(cat "$SETUP/middle")
mapfile -t chosen <"$WORK/points"
started=$SECONDS
for point in "${chosen[@]}"; do
  read -r name n <<<"$point"
  read -r name from script again <<<"${RUN[$name]}"
  killed "$SETUP/$from" "$SETUP/$script.script" "$n" "$WORK/killed.out"
  restart "$SETUP/$again.script" "$WORK/again.out" "$name at write $n"
  if [[ $name == twice ]]; then
    check "upgrade killed at write $middle, then at write $n" "$SETUP/$name.expected" "$SETUP/killed-once.out" \
      "$WORK/killed.out" "$WORK/again.out.err" "$WORK/again.out"
  else
    check "$name at write $n" "$SETUP/$name.expected" "$WORK/killed.out" "$WORK/again.out.err" "$WORK/again.out"
  fi
done
for run in "${RUNS[@]}"; do
  name=${run%% *}
  echo "$name: $(awk -v s="$name" '$1 == s' "$WORK/points" | wc -l) chains$(part_of) of $(wc -l <"$SETUP/$name.log") writes"
done
echo "all $(wc -l <"$WORK/points") chains$(part_of) passed ($((SECONDS - started)) s)"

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
set -uo pipefail
SIM="$1"
EVERY="${2:-1}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA='c/Users/user/AppData/Roaming/Nordavex/Quorvel/data'
fail() { echo "FAIL: $*"; exit 1; }

lines() { printf '%s\n' "$@"; }

# The restart's script: a start that takes the demo offer again if it comes and declines the
# upgrade's backup if asked, then the dumps that the checks read.
DUMPS=('dump stores')
for folder in 'Time Entries' 'Expenses' 'Expenses\Expense Types' 'Activities' 'Employees' 'Projects' \
              'Projects\Project Types' 'Rates'; do
  DUMPS+=("dump folder \"\\Quorvel\\$folder\"")
done
DUMPS+=('quit' "dump registry $KEY")

"$SIM" install --root "$WORK/installed" >/dev/null || fail "install"

# The first run: demo database taken, assistant closed.
FIRST=('clock 2026-12-14T09:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'quit')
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

# check NAME OUT...: the end of a chain, whose last transcript is the last OUT.
check() {
  local name="$1"; shift
  local out="${!#}"
  grep -qi 'malformed\|not a personal folders file' "$@" && { grep -hi 'malformed\|not a personal' "$@" | head -3; fail "$name"; }
  [[ $(grep -c '^  \\\\Quorvel file ' "$out") == 1 ]] || { cat "$out"; fail "$name: not one Quorvel store in the profile"; }
  grep -q '^  Startup = REG_SZ "3015"$' "$out" || fail "$name: the first run is not recorded as done"
  grep -q '^  Version_Previous = REG_SZ "3015"$' "$out" || fail "$name: Version_Previous"
  grep -q '^  Update = REG_SZ "1"$' "$out" && fail "$name: the upgrade is still due"
  grep '^  IPM' "$out" | sort >"$WORK/got"
  diff -q "$WORK/expected" "$WORK/got" >/dev/null ||
    fail "$name: not every record once: $(wc -l <"$WORK/got") of $(wc -l <"$WORK/expected"), $(uniq -d "$WORK/got" | wc -l) doubled"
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

# sweep NAME FROM SCRIPT RESTART: logs one run of SCRIPT on a copy of FROM, takes its records as
# the expected ones, and runs the chain of each chosen write.
sweep() {
  local name="$1" from="$2" script="$3" again="$4"
  rm -rf "$WORK/chain" && cp -a "$from" "$WORK/chain"
  QUORVEL_WRITE_LOG="$WORK/$name.log" "$SIM" run --root "$WORK/chain" "$script" >"$WORK/$name.out" 2>&1 ||
    { cat "$WORK/$name.out"; fail "$name: the logged run"; }
  restart "$again" "$WORK/clean.out" "$name"
  grep '^  IPM' "$WORK/clean.out" | sort >"$WORK/expected"
  [[ -s "$WORK/expected" ]] || fail "$name: no records"
  check "$name (not killed)" "$WORK/$name.out" "$WORK/clean.out"
  local started=$SECONDS count=0
  for n in $(points "$WORK/$name.log"); do
    killed "$from" "$script" "$n" "$WORK/killed.out"
    restart "$again" "$WORK/again.out" "$name at write $n"
    check "$name at write $n" "$WORK/killed.out" "$WORK/again.out.err" "$WORK/again.out"
    count=$((count + 1))
  done
  echo "$name: $count chains of $(wc -l <"$WORK/$name.log") writes ($((SECONDS - started)) s)"
}

sweep first-run "$WORK/installed" "$WORK/first.script" "$WORK/first-restart.script"
sweep reinstall "$WORK/reinstalling" "$WORK/reinstall.script" "$WORK/reinstall-restart.script"
sweep upgrade "$WORK/upgrading" "$WORK/second.script" "$WORK/second-restart.script"

# The start after a kill in the middle of the import is killed at each of its chosen writes in the
# data folder (taking the store out of the profile, putting the old file back, copying, replacing,
# its logs and checkpoints), and a third start follows.
middle=$(awk -F'\t' 'index($3, "/Nordavex/Quorvel/data/") && $3 ~ /-wal$/ { w[++n] = $1 } END { print w[int(n / 2)] }' \
  "$WORK/upgrade.log")
killed "$WORK/upgrading" "$WORK/second.script" "$middle" "$WORK/killed.out"
rm -rf "$WORK/killed-once" && mv "$WORK/chain" "$WORK/killed-once"
cp -a "$WORK/killed-once" "$WORK/chain"
QUORVEL_WRITE_LOG="$WORK/again.log" "$SIM" run --root "$WORK/chain" "$WORK/second-restart.script" >"$WORK/again.out" 2>&1 ||
  { cat "$WORK/again.out"; fail "the start after the kill in the import"; }
started=$SECONDS count=0
for n in $(points "$WORK/again.log"); do
  killed "$WORK/killed-once" "$WORK/second-restart.script" "$n" "$WORK/killed-twice.out"
  restart "$WORK/second-restart.script" "$WORK/third.out" "twice killed at $n"
  check "upgrade killed at write $middle, then at write $n" "$WORK/killed.out" "$WORK/killed-twice.out" \
    "$WORK/third.out.err" "$WORK/third.out"
  count=$((count + 1))
done
echo "upgrade killed at write $middle, its next start at each of its writes: $count chains ($((SECONDS - started)) s)"

#!/usr/bin/env bash
# Every state that a start of Outlook (`outlook-sim`) can find at its first run, killed between
# each two of the start's writes: for each state, one start is run with its writes logged
# (QUORVEL_WRITE_LOG), then, from the same state, one start per write point is killed just
# before that write (QUORVEL_KILL_AT_WRITE), and Outlook is started again without a kill (and
# once more after the setup program's `init N` when that start was an upgrade's first half).
# Then: the Quorvel store of the data file is in the profile once, the first run is recorded as
# done, every record stands once, and the user's data are in some file of the data folder.
#
# A point is each file operation, each page write of the registry's database, and, of a run of
# consecutive page writes to one store's file, its first, middle and last page. The registry
# writes one short transaction per value, and the log does not tell where one ends, so each of
# its pages is a point: a kill between two values is another state of the first run. A store's
# run of pages needs no more: a start decides from the registry, which does not change within
# the run, and from whether the file is there, never from how much of a run the store holds
# (a kill leaves it at its last commit, and a demo load cut anywhere is replaced whole), so every
# kill within one run recovers alike. STRIDE (second argument, default 1) keeps every STRIDE-th
# of the points, for the sanitized build. Then `setup DIR` or `part K/M DIR` split the sweep
# (sweep_split in sweep_common.sh).
set -uo pipefail
SIM="$1"
STRIDE="${2:-1}"
. "$(dirname "$0")/sweep_common.sh"
sweep_split "${@:3}"

# make_states: the machines (the installed product, the user's data and the demo's;
# sweep_common.sh), and from them the states that a start can find, in $WORK.
make_states() {
  machines
  BASE="$WORK/base"
  # A first run that declined the demo: its store is in place and empty.
  cp -a "$BASE" "$WORK/blank"
  run "$WORK/blank" load 'clock 2026-12-14T09:00:00' 'answer No' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'quit' ||
    fail "the blank store"

  # state NAME FROM DATA LINE...: the state NAME, made from the machine FROM (base, user or demo)
  # by a script of those lines (make_state); DATA names the records the Quorvel store ends with
  # (user, demo).
  STATES=()
  state() {
    make_state "$@"
    STATES+=("$1")
  }
  set_step() { echo "registry $KEY Install_Step $1"; }
  # The user's data file without its store, as after the setup program's removal (`init R`).
  OUT=('answer No' 'init R' 'init N')
  state fresh base demo
  state reinstall user demo "${OUT[@]}"
  state repeated user user 'init N'
  state first_half user user "registry $KEY Version_Previous 3010" 'init N'
  state second_half user user "registry $KEY Version_Previous 3010" 'init N' 'answer Yes' 'answer OK' 'start' 'init N'
  state store blank demo "$(set_step Store)" 'init N'
  state demo_in demo demo "$(set_step Demo)" 'init N'
  state demo_out demo demo "$(set_step Demo)" "${OUT[@]}"
  state settings_in demo demo "$(set_step Settings)" 'init N'
  state settings_out demo demo "$(set_step Settings)" "${OUT[@]}"
  # A first run killed while it copied blank.pst over the user's file: the copy of the user's file,
  # part of blank.pst in the data file.
  state store_out user demo "${OUT[@]}" "$(set_step Store)"
  cp "$WORK/state.store_out/$DATA_REL/quorvel.pst" "$WORK/state.store_out/$DATA_REL/quorvel_backup_20261214-0905.pst"
  head -c 4096 "$WORK/base/c/ProgramData/Nordavex/Quorvel/blank.pst" >"$WORK/state.store_out/$DATA_REL/quorvel.pst"
  # An upgrade's second half that did not finish: the blank store in the data file, the copy of
  # the old file recorded.
  state upgrade_unfinished state.second_half user \
    "registry $KEY Update_Backup $DATA_WIN\\quorvel_backup_20261214-0905.pst"
  cp "$WORK/state.upgrade_unfinished/$DATA_REL/quorvel.pst" "$WORK/state.upgrade_unfinished/$DATA_REL/quorvel_backup_20261214-0905.pst"
  cp "$WORK/base/c/ProgramData/Nordavex/Quorvel/blank.pst" "$WORK/state.upgrade_unfinished/$DATA_REL/quorvel.pst"
  # The answers No: to the demo offer of an unfinished first run, and to the upgrade. A start
  # killed before its answer is answered Yes by the starts after it, so that either store is
  # sound.
  state store_no blank "demo blank" "$(set_step Store)" 'init N'
  state first_half_no user "user demo" "registry $KEY Version_Previous 3010" 'init N'
  printf '%s\n' 'answer OK' 'answer No' >"$WORK/state.store_no.answers"
  printf '%s\n' 'answer No' >"$WORK/state.first_half_no.answers"
  : >"$WORK/blank.records"
  # A "Quorvel" store kept elsewhere, no data file.
  state elsewhere base none
  cp "$WORK/base/c/ProgramData/Nordavex/Quorvel/blank.pst" "$WORK/state.elsewhere/c/Users/user/Documents/elsewhere.pst"
  state_run elsewhere "registry $KEY Startup 3015" 'start' 'add-store C:\Users\user\Documents\elsewhere.pst' 'quit' 'init N'
  # The data file open in Outlook under another store's name (a store whose top folder is not
  # "Quorvel" at the data file's path): nothing may change but the message.
  state held user held "${OUT[@]}"
  rm "$WORK/state.held/$DATA_REL/quorvel.pst"
  state_run held "registry $KEY Startup 3015" 'start' "add-store $DATA_WIN\\quorvel.pst" 'quit' 'init N'
}
[[ -z $MAKE ]] || make_states

# The start that each state gets: its answers (state.NAME.answers), else by default (Yes, OK), the
# assistant passed.
START=('clock 2026-12-14T09:30:00' 'start' 'dump stores' 'quit')
FINAL=('clock 2026-12-14T09:30:30' 'start' 'dump stores' "dump registry $KEY" 'dump folder "\Quorvel\Time Entries"'
  'dump folder "\Quorvel\Projects"' 'quit')
export START_LINES="$(printf '%s\n' "${START[@]}")" FINAL_LINES="$(printf '%s\n' "${FINAL[@]}")"

# check STATE SANDBOX: the starts after a kill, and the state they leave. Prints nothing when
# it holds, else what failed.
check() {
  local st="$1" sb="$2" data
  data=$(cat "$SETUP/state.$st.data")
  local out="$sb.final.out" n
  # After an upgrade's first half, the setup program runs and Outlook starts again.
  for n in 1 2 3; do
    printf '%s\n' "$FINAL_LINES" >"$sb.final.script"
    "$SIM" run --root "$sb" "$sb.final.script" >"$out" 2>&1
    grep -q '^  Startup = REG_SZ "3015"$' "$out" && ! grep -q '^  Version_Previous = REG_SZ "3015"$' "$out" &&
      [[ $data != none ]] || break
    printf '%s\n' 'init N' >"$sb.init.script"
    "$SIM" run --root "$sb" "$sb.init.script" >/dev/null 2>&1
  done
  local quorvel
  quorvel=$(grep -c '^  \\\\Quorvel file "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"' "$out")
  case "$data" in
    none)
      grep -q '^  Startup = REG_SZ "3015"$' "$out" || echo "the first run is not recorded as done"
      [[ ! -e "$sb/$DATA_REL/quorvel.pst" ]] || echo "a data file was made"
      return ;;
    held)
      grep -q '^msgbox "Quorvel" "The data file .* could not be installed (it is open in Outlook as ' "$out" ||
        echo "not told that the data file is open under another name"
      grep -q '^  Startup = REG_SZ "3015"$' "$out" && echo "the first run was recorded as done"
      ls "$sb/$DATA_REL" | grep -q '^quorvel_backup_' && echo "a copy was made"
      grep -q '^  Install_Step = REG_SZ "[^"]' "$out" && echo "a step was recorded"
      [[ $(grep -c '^  \\\\Outlook Data File file "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"' "$out") == 1 ]] ||
        echo "the data file is not in the profile as it was"
      return ;;
  esac
  [[ $quorvel == 1 ]] || echo "not one Quorvel store of the data file in the profile ($quorvel)"
  grep -q '^  Startup = REG_SZ "3015"$' "$out" || echo "the first run is not recorded as done"
  grep -q '^  Version_Previous = REG_SZ "3015"$' "$out" || echo "the version is not recorded"
  grep -q '^  Install_Step = REG_SZ "[^"]' "$out" && echo "the first run's step is still recorded"
  grep -q '^  Update = REG_SZ "1"$' "$out" && echo "the upgrade is still recorded"
  records "$out" >"$sb.records"
  local d sound=
  for d in $data; do cmp -s "$sb.records" "$SETUP/$d.records" && sound=1; done
  [[ -n $sound ]] ||
    echo "the store's records are not the ${data// / or }'s, each once: $(wc -l <"$sb.records"), $(uniq -d "$sb.records" | wc -l) doubled"
  # The data file that the state began with (the user's, or a complete store), where the start
  # replaces it: in a file of the data folder, untouched. (The start's own part
  # copy of blank.pst is no one's data; the copy made before it is.)
  local kept="$SETUP/state.$st/$DATA_REL/quorvel.pst"
  [[ $st == store_out ]] && kept="$SETUP/state.$st/$DATA_REL/quorvel_backup_20261214-0905.pst"
  if [[ " reinstall demo_in demo_out store_out first_half_no " == *" $st "* ]]; then
    local f sum found=
    sum=$(md5sum <"$kept")
    for f in "$sb/$DATA_REL"/*.pst; do [[ $(md5sum <"$f") == "$sum" ]] && found=1; done
    [[ -n $found ]] || echo "no file of the data folder holds the data file the state began with"
  fi
}
export -f check

# The points: every file operation and registry page; of a run of page writes to one store's
# file, first, middle, last.
points() {
  awk -F'\t' '
    function flush() { if (n) { print first; if (n > 2) print first + int(n / 2); if (n > 1) print last } n = 0 }
    { key = $2 "\t" $3
      page = $2 == "write" && $3 !~ /\/machine\.db[^\/]*$/
      if (!page || key != prev) flush()
      if (page) { if (!n) first = $1; last = $1; n++ } else print $1
      prev = key }
    END { flush() }' "$1"
}

started=$SECONDS
sweep points
failures="$WORK/failures"
if [[ -s "$failures" ]]; then
  head -40 "$failures"
  fail "$(wc -l <"$failures") kills left a bad state"
fi
[[ -n $CHAINS ]] || { echo "states made for the parts: $(paste -sd ' ' "$WORK/states")"; exit 0; }
echo "every state$(part_of) killed at $total points: each left the store in place, the first run done, every record once and the user's data kept ($((SECONDS - started)) s)"

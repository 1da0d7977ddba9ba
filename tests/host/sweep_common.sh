# Shared by the host tests of the first run (sourced): the product's names they check, the
# machines they start from and one killed start. The script sets SIM (outlook-sim) and WORK (its
# work folder; sweep_split sets it for a sweep), and, for kill_at, START_LINES (the start's
# script) and a function check STATE SANDBOX that runs the starts after a kill and prints what
# does not hold (nothing when all does).

KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel/data"
DATA_WIN='C:\Users\user\AppData\Roaming\Nordavex\Quorvel\data'
export KEY DATA_REL DATA_WIN
fail() { echo "FAIL: $*"; exit 1; }
# A check that does not hold, said and counted in `failures`; the script goes on.
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The message boxes of a transcript that match PATTERN.
message() { grep '^msgbox ' "$1" | grep -E "$2"; }
# Windows' words for a full disk (CopyFile, a store), VB's (error 61) and Jet's.
FULL='There is not enough space on the disk|Disk full|Not enough space on disk'
DUMP=('dump stores' 'dump folder "\Quorvel\Time Entries"' 'dump folder "\Quorvel\Projects"')
# A report run: the dialog's first report, as it stands.
REPORT=('clock 2026-12-14T09:30:00' 'start' 'ribbon mso_Quorvel_View_Reports' 'click frmReports.cmdOk' 'quit')

run() { # run SANDBOX NAME LINE...: a script of those lines, transcript in SANDBOX.NAME.out
  local sb="$1" name="$2"; shift 2
  printf '%s\n' "$@" >"$sb.$name.script"
  "$SIM" run --root "$sb" "$sb.$name.script" >"$sb.$name.out" 2>&1
}

# upgrade_first_half SANDBOX: at SANDBOX, the user's machine (`machines`) after an upgrade's
# first half: the store exported with room, the setup program run; the second half is due.
upgrade_first_half() {
  cp -a "$WORK/user" "$1"
  run "$1" first "registry $KEY Version_Previous 3010" 'init N' 'clock 2026-12-14T10:05:00' 'answer Yes' 'start' 'init N' ||
    fail "the upgrade's first half: $(grep '^msgbox' "$1.first.out" | head -3)"
  grep -q 'close Outlook and restart' "$1.first.out" ||
    fail "the upgrade's first half did not run: $(grep '^msgbox' "$1.first.out" | head -3)"
}

# The records of a transcript's folder dumps, sorted.
records() { sed -n 's/^  \(IPM\.[A-Za-z.]* "[^"]*"\).*/\1/p' "$1" | sort; }

# machines: in $WORK, `base`, the product installed with the shipped demo database cut to two
# records of each kind; `user`, the user's data, five time entries of their own with the demo's
# reference lists, loaded at a first run of 09:00 that is complete; `demo`, the demo database
# taken at such a first run; and the records of each store (`user.records`, `demo.records`).
machines() {
  local base="$WORK/base"
  "$SIM" install --root "$base" >/dev/null || fail "install"
  local demo="$base/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
  awk -F';' '{ if (++n[$1] <= 2) print }' "$demo" >"$WORK/demo.txt"
  { grep -v '^Time;\|^Expense;' "$WORK/demo.txt"
    for i in 1 2 3 4 5; do
      printf 'Time;P-CAS;CASCADE;Cascade support contract;E-CLA;Clara Nunes;A-SUP;SUP;Support;<By Project>;<By Project>;'
      printf '<By Project>;;True;Hotline;User entry %d;60;0;8;1;11;2026;;;;\r\n' $i
    done; } >"$demo"
  local first=('clock 2026-12-14T09:00:00' 'answer Yes' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)'
    'dump folder "\Quorvel\Time Entries"' 'dump folder "\Quorvel\Projects"' 'quit')
  cp -a "$base" "$WORK/user"
  run "$WORK/user" setup "${first[@]}" || fail "the user's data"
  cp "$WORK/demo.txt" "$demo"
  cp "$WORK/demo.txt" "$WORK/user/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
  records "$WORK/user.setup.out" >"$WORK/user.records"
  grep -q '"User entry 5"' "$WORK/user.records" || fail "the user's records"
  cp -a "$base" "$WORK/demo"
  run "$WORK/demo" load "${first[@]}" || fail "the demo's records"
  records "$WORK/demo.load.out" >"$WORK/demo.records"
  [[ -s "$WORK/demo.records" ]] || fail "the demo's records"
}

# make_state NAME FROM DATA LINE...: the state NAME ($WORK/state.NAME), made from the machine
# FROM (a folder of $WORK) by a script of those lines at 09:10, or FROM as it is without lines;
# DATA, the records its store ends with, in state.NAME.data.
make_state() {
  local name="$1" from="$2" data="$3"; shift 3
  cp -a "$WORK/$from" "$WORK/state.$name" || fail "state $name: cannot copy the machine $from"
  (( $# == 0 )) || state_run "$name" 'clock 2026-12-14T09:10:00' "$@"
  echo "$data" >"$WORK/state.$name.data"
}
# state_run NAME LINE...: a script of those lines run on the state NAME (transcript
# state.NAME.make.out); a run that fails fails the setup, naming the state and the run.
state_run() {
  local name="$1"; shift
  run "$WORK/state.$name" make "$@" && return 0
  local status=$?
  tail -n 20 "$WORK/state.$name.make.out"
  fail "state $name: its run state.$name.make.script ended with status $status"
}
# have_points WHAT LOG POINTS: fails the setup, naming WHAT, when the file POINTS (the points
# chosen among the writes of the logged run LOG) is empty: a chain needs a point to kill at.
have_points() {
  [[ -s "$3" ]] ||
    fail "$1: no point to kill at among the $(cat "$2" 2>/dev/null | wc -l) writes of its logged run ${2##*/}"
}

# sweep_split [setup DIR | part K/M DIR]: what this run of a sweep does. Alone, everything, in a
# work folder of its own. `setup DIR` makes the machines, the states and each state's start
# without a kill into DIR (emptied first) and runs no chain; `part K/M DIR` runs the chains of
# every M-th point from the K-th (of all states' points, in order) from the states in DIR, in a
# work folder of its own, so that the parts of one setup run side by side. Sets WORK (this run's
# folder), SETUP (the states' folder: WORK unless a part), PART and PARTS, MAKE (set when this
# run makes the states) and CHAINS (set when it runs chains).
sweep_split() {
  PART=1 PARTS=1 MAKE=1 CHAINS=1
  case "${1:-}" in
    '') WORK="$(mktemp -d)" ;;
    setup) [[ -n "${2:-}" ]] || fail "setup: no folder"
      WORK="$2" CHAINS=
      # Emptied only when a setup made it (or it is empty).
      [[ ! -d "$WORK" || -f "$WORK/.sweep" || -z "$(ls -A "$WORK")" ]] || fail "setup: $WORK is not a sweep's folder"
      rm -rf "$WORK" && mkdir -p "$WORK" && touch "$WORK/.sweep" || fail "setup: cannot make $WORK" ;;
    part) [[ "${2:-}" =~ ^([1-9][0-9]*)/([1-9][0-9]*)$ ]] && (( BASH_REMATCH[1] <= BASH_REMATCH[2] )) ||
        fail "part ${2:-}: not K/M with 1 <= K <= M"
      PART=${BASH_REMATCH[1]} PARTS=${BASH_REMATCH[2]} MAKE=
      SETUP="${3:-}"
      [[ -f "$SETUP/made" ]] || fail "no states in '$SETUP' (its setup did not run or failed)"
      WORK="$(mktemp -d)" ;;
    *) fail "unknown mode '$1' (setup DIR or part K/M DIR)" ;;
  esac
  SETUP="${SETUP:-$WORK}"
  # The setup's folder is kept for its parts.
  if [[ -n "${QUORVEL_SWEEP_KEEP:-}" ]]; then
    echo "work folder: $WORK"
  elif [[ -n $CHAINS ]]; then
    trap 'rm -rf "$WORK"' EXIT
  fi
  export SIM WORK SETUP
}

# A part's name in messages: " (part K of M)", or nothing.
part_of() { (( PARTS == 1 )) || echo " (part $PART of $PARTS)"; }

# share: the lines of its input that are this part's (every PARTS-th from the PART-th).
share() { awk -v k="$PART" -v m="$PARTS" 'NR % m == k % m'; }

# kill_at STATE POINT: one start of the machine $SETUP/state.STATE (its answers
# state.STATE.answers, if any, before START_LINES) killed before that point of its log
# state.STATE.log, then the check; prints the point and what failed, if anything did.
kill_at() {
  local st="$1" at="$2" sb="$WORK/run.$1.$2"
  cp -a "$SETUP/state.$st" "$sb"
  cat "$SETUP/state.$st.answers" 2>/dev/null >"$sb.start.script"
  printf '%s\n' "$START_LINES" >>"$sb.start.script"
  QUORVEL_KILL_AT_WRITE=$at "$SIM" run --root "$sb" "$sb.start.script" >"$sb.start.out" 2>&1
  local status=$? problems
  # A point that the start did not reach tests nothing: the run must have ended killed.
  if (( status == 137 )); then
    problems=$(check "$st" "$sb" | paste -sd ";" -)
  else
    problems="the start was not killed (status $status)"
  fi
  [[ -z "$problems" ]] || printf '%s: killed at %s (%s): %s\n' "$st" "$at" \
    "$(awk -F'\t' -v n="$at" '$1 == n { sub(/.*\/run\.[^/]*\//, "", $3); print $2 " " $3 }' "$SETUP/state.$st.log")" "$problems"
  rm -rf "$sb" "$sb".*
}
# final_start SANDBOX: the start after a killed one (the lines of FINAL_LINES, its transcript in
# SANDBOX.final.out, which dumps the stores and the product's key); prints what does not hold of a
# finished first run: a clean end, the first run done, one Quorvel store of the data file.
final_start() {
  local sb="$1" out="$1.final.out" stores
  printf '%s\n' "$FINAL_LINES" >"$sb.final.script"
  "$SIM" run --root "$sb" "$sb.final.script" >"$out" 2>&1
  local status=$?
  (( status <= 1 )) || echo "the start after it ended with status $status"
  grep -q '^  Startup = REG_SZ "3015"$' "$out" || echo "the first run is not recorded as done"
  stores=$(grep -c '^  \\\\Quorvel file "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"' "$out")
  [[ $stores == 1 ]] || echo "not one Quorvel store of the data file in the profile ($stores)"
}
export -f run records kill_at final_start

# sweep POINTS: for each state named in STATES (or only those of QUORVEL_SWEEP_STATES="a b", for
# a look at some), when MAKE: one start without a kill, its writes logged and the state it leaves
# checked, and the points that the function POINTS LOG prints (every STRIDE-th of them kept) in
# state.STATE.points, the states swept in the file `states` (a start that fails, or a state with
# no point, fails the setup there); when CHAINS: kill_at each point of this part's share, on
# QUORVEL_SWEEP_JOBS (default 1 in a part, else 2) at once. Each failed chain, and each state
# that its start without a kill leaves bad, is a line of $WORK/failures; `total` counts the
# points killed at.
sweep() {
  local points_of="$1" st sb status problems
  total=0
  : >"$WORK/failures"
  if [[ -n $MAKE ]]; then
    : >"$WORK/states"
    for st in "${STATES[@]}"; do
      [[ -z "${QUORVEL_SWEEP_STATES:-}" || " $QUORVEL_SWEEP_STATES " == *" $st "* ]] || continue
      # One start without a kill, its writes logged; it must leave a good state too.
      sb="$WORK/run.$st.log"
      cp -a "$WORK/state.$st" "$sb"
      cat "$WORK/state.$st.answers" 2>/dev/null >"$sb.start.script"
      printf '%s\n' "$START_LINES" >>"$sb.start.script"
      QUORVEL_WRITE_LOG="$WORK/state.$st.log" "$SIM" run --root "$sb" "$sb.start.script" >"$sb.start.out" 2>&1
      status=$?
      # (Status 1: a question of the start took its default answer.)
      (( status <= 1 )) || { tail -n 20 "$sb.start.out"
        fail "state $st: its logged run ${sb##*/}.start.script (the start without a kill) ended with status $status"; }
      problems=$(check "$st" "$sb" | paste -sd ";" -)
      [[ -z "$problems" ]] || echo "$st: without a kill: $problems" >>"$WORK/failures"
      [[ -n "${QUORVEL_SWEEP_KEEP:-}" ]] || rm -rf "$sb" "$sb".*
      "$points_of" "$WORK/state.$st.log" | sort -n -u | awk -v s="${STRIDE:-1}" '(NR - 1) % s == 0' \
        >"$WORK/state.$st.points"
      have_points "state $st" "$WORK/state.$st.log" "$WORK/state.$st.points"
      echo "$st" >>"$WORK/states"
    done
    # The parts start only from a whole setup.
    [[ -s "$WORK/failures" ]] || touch "$WORK/made"
  fi
  [[ -n $CHAINS ]] || return 0
  local mine="$WORK/points"
  : >"$mine"
  while read -r st; do
    sed "s/^/$st /" "$SETUP/state.$st.points" >>"$mine"
  done <"$SETUP/states"
  share <"$mine" >"$mine.share"
  total=$(wc -l <"$mine.share")
  # (The shell's notice of each killed start is left out.)
  xargs -P "${QUORVEL_SWEEP_JOBS:-$(( PARTS > 1 ? 1 : 2 ))}" -n 2 bash -c 'kill_at "$0" "$1"' <"$mine.share" \
    >>"$WORK/failures" 2>/dev/null
  while read -r st; do
    echo "$st: $(wc -l <"$SETUP/state.$st.log") writes, $(wc -l <"$SETUP/state.$st.points") points," \
      "killed at $(awk -v s="$st" '$1 == s' "$mine.share" | wc -l)"
  done <"$SETUP/states"
}

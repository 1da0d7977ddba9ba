# Shared by the host tests of the first run (sourced): the product's names they check, the
# machines they start from and one killed start. The script sets SIM (outlook-sim) and WORK (its
# work folder), and, for kill_at, START_LINES (the start's script) and a function check STATE
# SANDBOX that runs the starts after a kill and prints what does not hold (nothing when all does).

KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel/data"
DATA_WIN='C:\Users\user\AppData\Roaming\Nordavex\Quorvel\data'
export KEY DATA_REL DATA_WIN
fail() { echo "FAIL: $*"; exit 1; }

run() { # run SANDBOX NAME LINE...: a script of those lines, transcript in SANDBOX.NAME.out
  local sb="$1" name="$2"; shift 2
  printf '%s\n' "$@" >"$sb.$name.script"
  "$SIM" run --root "$sb" "$sb.$name.script" >"$sb.$name.out" 2>&1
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

# kill_at STATE POINT: one start of the machine $WORK/state.STATE (its answers
# state.STATE.answers, if any, before START_LINES) killed before that point of its log
# state.STATE.log, then the check; prints the point and what failed, if anything did.
kill_at() {
  local st="$1" at="$2" sb="$WORK/run.$1.$2"
  cp -a "$WORK/state.$st" "$sb"
  cat "$WORK/state.$st.answers" 2>/dev/null >"$sb.start.script"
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
    "$(awk -F'\t' -v n="$at" '$1 == n { sub(/.*\/run\.[^/]*\//, "", $3); print $2 " " $3 }' "$WORK/state.$st.log")" "$problems"
  rm -rf "$sb" "$sb".*
}
export -f run records kill_at

# sweep POINTS: for each state named in STATES (or only those of QUORVEL_SWEEP_STATES="a b", for
# a look at some), one start without a kill, its writes logged and the state it leaves checked,
# then kill_at each point that the function POINTS LOG prints (every STRIDE-th of them kept), on
# QUORVEL_SWEEP_JOBS (2) at once. Each failed chain is a line of $WORK/failures; `total` counts
# the points.
sweep() {
  local points_of="$1" st sb status problems count
  total=0
  : >"$WORK/failures"
  for st in "${STATES[@]}"; do
    [[ -z "${QUORVEL_SWEEP_STATES:-}" || " $QUORVEL_SWEEP_STATES " == *" $st "* ]] || continue
    # One start without a kill, its writes logged; it must leave a good state too.
    sb="$WORK/run.$st.log"
    cp -a "$WORK/state.$st" "$sb"
    cat "$WORK/state.$st.answers" 2>/dev/null >"$sb.start.script"
    printf '%s\n' "$START_LINES" >>"$sb.start.script"
    QUORVEL_WRITE_LOG="$WORK/state.$st.log" "$SIM" run --root "$sb" "$sb.start.script" >"$sb.start.out" 2>&1
    status=$?
    (( status <= 1 )) || echo "$st: the start without a kill ended with status $status" >>"$WORK/failures"
    problems=$(check "$st" "$sb" | paste -sd ";" -)
    [[ -z "$problems" ]] || echo "$st: without a kill: $problems" >>"$WORK/failures"
    [[ -n "${QUORVEL_SWEEP_KEEP:-}" ]] || rm -rf "$sb" "$sb".*
    "$points_of" "$WORK/state.$st.log" | sort -n -u | awk -v s="${STRIDE:-1}" '(NR - 1) % s == 0' \
      >"$WORK/state.$st.points"
    count=$(wc -l <"$WORK/state.$st.points")
    (( count > 0 )) || echo "$st: no point to kill at among the start's writes" >>"$WORK/failures"
    total=$((total + count))
    # (The shell's notice of each killed start is left out.)
    xargs -P "${QUORVEL_SWEEP_JOBS:-2}" -I{} bash -c 'kill_at "$0" {}' "$st" <"$WORK/state.$st.points" \
      >>"$WORK/failures" 2>/dev/null
    echo "$st: $(wc -l <"$WORK/state.$st.log") writes, killed at $count points"
  done
}

#!/usr/bin/env bash
# A kill sweep's setup fails at once, with a FAIL line that names the state and the run, when a
# run that makes a state fails, or when a logged run gives no point to kill at, instead of
# leaving its parts to fail: each case runs a setup (or, for the add-kill test, which is not
# split, the whole test) on a wrapper of outlook-sim that breaks the run of one script, by
# failing it (status 3, as a refused script) or by running it with an empty write log.
# `sweep_setups.sh OUTLOOK-SIM CASE` runs one case of the table, `sweep_setups.sh OUTLOOK-SIM`
# every case.
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
REAL_SIM="$1"
fail() { echo "FAIL: $*"; exit 1; }

# CASE TEST ARGS SCRIPT BREAK EXPECTED: TEST.sh run with ARGS on the wrapper, the run of SCRIPT
# broken by BREAK (fail, unlog); EXPECTED begins the FAIL line that it must end with.
CASES=(
  "state_run first_run_kill_sweep 1_setup state.reinstall.make.script fail FAIL: state reinstall: its run state.reinstall.make.script ended with status 3"
  "logged_start first_run_add_kill 1 run.fresh.log.start.script fail FAIL: state fresh: its logged run run.fresh.log.start.script (the start without a kill) ended with status 3"
  "state_no_point first_run_add_kill 1 run.fresh.log.start.script unlog FAIL: state fresh: no point to kill at among the 0 writes of its logged run state.fresh.log"
  "run_no_point store_kill_sweep 1_setup first.script unlog FAIL: run first-run: no point to kill at among the 0 writes of its logged run first-run.log"
)

one() {
  local name test args script how expected
  read -r name test args script how expected <<<"$1"
  local work
  work="$(mktemp -d)" || fail "no work folder"
  # outlook-sim, but the run of one script (by its file name) broken.
  cat >"$work/sim" <<EOF
#!/usr/bin/env bash
if [[ "\${!#}" == */$script ]]; then
  case $how in
    fail) exit 3 ;;
    unlog) : >"\$QUORVEL_WRITE_LOG"; unset QUORVEL_WRITE_LOG ;;
  esac
fi
exec "$REAL_SIM" "\$@"
EOF
  chmod +x "$work/sim"
  args=${args//_/ }
  [[ $args == *setup ]] && args+=" $work/states"
  # shellcheck disable=SC2086
  "$HERE/$test.sh" "$work/sim" $args >"$work/out" 2>&1
  local status=$?
  local last
  last=$(grep '^FAIL: ' "$work/out" | tail -n 1)
  rm -rf "$work"
  (( status != 0 )) || fail "$name: $test passed with the run of $script broken ($how)"
  [[ $last == "$expected"* ]] || fail "$name: $test ended with '${last:-no FAIL line}' (status $status), not '$expected'"
  echo "$name: $test failed at once: $last"
}

found=
for c in "${CASES[@]}"; do
  [[ -z "${2:-}" || ${c%% *} == "$2" ]] || continue
  found=1
  one "$c"
done
[[ -n $found ]] || fail "no case ${2:-}"

#!/usr/bin/env bash
# One Outlook on a machine: two outlook-sim processes start Outlook on one sandbox at once.
# - (reports) A cross report over a month and one over a day, each started in its own process
#   at once, several tries: each either shows its workbook with the cells that it shows when it
#   runs alone, or stops at its start saying that Outlook runs already; one of them runs.
# - (first_starts) Two first starts with the demo database at once on a fresh sandbox, several
#   tries: the store then holds the demo's items once, as after a first start alone, and neither
#   says that the data file could not be installed.
# - (quit_at_start) Outlook that its add-in quits while it starts (the upgrade's first half) has
#   ended: the machine lists no "outlook.exe" after it, so another start may run.
# Usage: one_outlook.sh OUTLOOK_SIM [CASE...], CASE reports, first_starts or quit_at_start; every
# one when none is named.
set -uo pipefail
SIM="$1"
CASES=" ${*:2} "
[[ -n ${CASES// /} ]] || CASES=" reports first_starts quit_at_start "
wanted() { [[ $CASES == *" $1 "* ]]; }
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
TRIES=5
RUNNING='Outlook is already running on this machine'

FIRST=('clock 2026-12-14T09:30:00' 'answer Yes' 'start version=14' 'click frmAssistant.cmdNav(3)'
  'click frmAssistant.cmdNav(3)' 'click frmAssistant.cmdNav(3)' 'click frmAssistant.cmdNav(1)' 'quit')
# cross FROM TO: the lines of the shipped cross report over those days.
cross() {
  CROSS=('clock 2026-12-14T09:30:00' 'start version=14' 'ribbon mso_Quorvel_View_Reports'
    "set frmReports.dtpFrom $1" "set frmReports.dtpTo $2"
    'select frmReports.cboReport "Hours by Project and Employee"' 'click frmReports.cmdOk' 'quit')
}
FOLDERS=('\Quorvel\Time Entries' '\Quorvel\Expenses' '\Quorvel\Expenses\Expense Types' '\Quorvel\Projects'
  '\Quorvel\Projects\Project Types' '\Quorvel\Activities' '\Quorvel\Employees' '\Quorvel\Rates')

messages() { grep -E '^msgbox |^outlook-sim: ' "$1" | head -3 | paste -sd ' ' -; }
# shown OUT: the workbook that the run of transcript OUT showed.
shown() { sed -n 's/^excel shows "\(.*\)"$/\1/p' "$1"; }
# cells SANDBOX NAME BOOK: the dump of the workbook BOOK of SANDBOX, without its heading.
cells() {
  run "$1" "$2" "dump workbook \"$3\"" || { echo "cannot dump $3: $(messages "$1.$2.out")"; return; }
  grep '^  ' "$1.$2.out"
}
# items SANDBOX NAME: the count of the demo's folders' items in SANDBOX.
items() {
  local lines=() f
  for f in "${FOLDERS[@]}"; do lines+=("dump folder \"$f\""); done
  run "$1" "$2" "${lines[@]}" || { echo "cannot dump the folders: $(messages "$1.$2.out")"; return; }
  grep -c '^  IPM\.' "$1.$2.out"
}
# refused OUT: what does not hold of a run that stopped at its start because Outlook runs.
refused() {
  grep -q "^outlook-sim: .*:[0-9]*: start failed: $RUNNING (process [0-9]*); this start does nothing$" "$1" ||
    echo "it failed otherwise: $(messages "$1")"
  [[ -z $(shown "$1") ]] || echo "it showed a workbook though its start was refused"
}

"$SIM" install --root "$WORK/base" >/dev/null || fail "install"

if wanted reports; then
  loaded="$WORK/loaded"
  cp -a "$WORK/base" "$loaded"
  run "$loaded" first "${FIRST[@]}" || fail "(reports) the demo's first run: $(messages "$loaded.first.out")"
  # Each report alone, its cells the expected ones.
  for kind in month day; do
    if [[ $kind == month ]]; then cross 2026-12-01 2026-12-31; else cross 2026-12-03 2026-12-03; fi
    printf '%s\n' "${CROSS[@]}" >"$WORK/$kind.lines"
    sb="$WORK/alone.$kind"
    cp -a "$loaded" "$sb"
    run "$sb" report "${CROSS[@]}" || fail "($kind alone) $(messages "$sb.report.out")"
    book=$(shown "$sb.report.out")
    [[ -n $book ]] || fail "($kind alone) no workbook shown"
    cells "$sb" cells "$book" >"$WORK/$kind.cells"
    grep -q 'hours\|Hours' "$WORK/$kind.cells" || fail "($kind alone) no cells: $(head -3 "$WORK/$kind.cells")"
  done
  cmp -s "$WORK/month.cells" "$WORK/day.cells" && fail "(reports) the month and the day show the same cells"
  # try I: both reports at once on a copy of the loaded machine; prints what does not hold.
  try_reports() {
    local sb="$WORK/reports.$1" kind book status ran=0 problem
    cp -a "$loaded" "$sb"
    for kind in month day; do
      mapfile -t lines <"$WORK/$kind.lines"
      run "$sb" "$kind" "${lines[@]}" &
    done
    wait
    for kind in month day; do
      book=$(shown "$sb.$kind.out")
      if grep -q "$RUNNING" "$sb.$kind.out"; then
        problem=$(refused "$sb.$kind.out")
        [[ -z $problem ]] || echo "try $1, the $kind: $problem"
        echo "try $1, the $kind: refused" >>"$sb.refusals"
      elif [[ -z $book ]]; then
        echo "try $1, the $kind: no workbook shown: $(messages "$sb.$kind.out")"
      else
        ran=$((ran + 1))
        cells "$sb" "$kind.cells" "$book" >"$sb.$kind.cells"
        cmp -s "$sb.$kind.cells" "$WORK/$kind.cells" ||
          echo "try $1, the $kind: its workbook $book differs from the $kind's alone: $(diff "$WORK/$kind.cells" "$sb.$kind.cells" | grep '^[<>]' | head -4 | paste -sd ' ' -)"
      fi
    done
    (( ran > 0 )) || echo "try $1: neither report ran"
  }
  for i in $(seq "$TRIES"); do try_reports "$i" >"$WORK/reports.$i.problems" & done
  wait
  refusals=$(cat "$WORK"/reports.*.refusals 2>/dev/null | wc -l)
  echo "reports: $TRIES tries, $refusals start(s) refused"
  while read -r line; do bad "(reports) $line"; done < <(cat "$WORK"/reports.*.problems)
fi

if wanted first_starts; then
  sb="$WORK/first.alone"
  cp -a "$WORK/base" "$sb"
  run "$sb" first "${FIRST[@]}" || fail "(first_starts alone) $(messages "$sb.first.out")"
  alone=$(items "$sb" items)
  (( alone > 0 )) 2>/dev/null || fail "(first_starts alone) the demo's items: $alone"
  try_first() {
    local sb="$WORK/first.$1" n count ran=0 problem
    cp -a "$WORK/base" "$sb"
    for n in 1 2; do run "$sb" "start$n" "${FIRST[@]}" & done
    wait
    for n in 1 2; do
      if grep -q "$RUNNING" "$sb.start$n.out"; then
        problem=$(refused "$sb.start$n.out")
        [[ -z $problem ]] || echo "try $1, start $n: $problem"
        echo "try $1, start $n: refused" >>"$sb.refusals"
      else
        ran=$((ran + 1))
      fi
      grep -q 'could not be installed' "$sb.start$n.out" && echo "try $1, start $n: $(messages "$sb.start$n.out")"
    done
    (( ran > 0 )) || echo "try $1: neither start ran"
    count=$(items "$sb" items)
    [[ $count == "$alone" ]] || echo "try $1: the store holds $count items of the demo's folders, alone $alone"
  }
  for i in $(seq "$TRIES"); do try_first "$i" >"$WORK/first.$i.problems" & done
  wait
  refusals=$(cat "$WORK"/first.*.refusals 2>/dev/null | wc -l)
  echo "first_starts: $TRIES tries, $refusals start(s) refused, $alone items alone"
  while read -r line; do bad "(first_starts) $line"; done < <(cat "$WORK"/first.*.problems)
fi

if wanted quit_at_start; then
  # The user's machine, made in a folder of its own (`base` is taken).
  (WORK="$WORK/machines" && mkdir "$WORK" && machines) || fail "(quit_at_start) the user's machine"
  sb="$WORK/upgrade"
  cp -a "$WORK/machines/user" "$sb"
  run "$sb" first "registry $KEY Version_Previous 3010" 'init N' 'clock 2026-12-14T10:05:00' 'answer Yes' 'start' \
    'dump processes'
  grep -q 'close Outlook and restart' "$sb.first.out" ||
    fail "(quit_at_start) the upgrade's first half did not run: $(messages "$sb.first.out")"
  sed -n '/^\[processes\]$/,$p' "$sb.first.out" | grep -qix '  outlook.exe' &&
    bad "(quit_at_start) outlook.exe is listed after Outlook quit at its start"
fi

(( failures == 0 )) || fail "$failures check(s) failed"
echo "ok"

#!/usr/bin/env bash
# A report's workbook is shown under the first free name of Documents: whatever stands at a name
# stays as it is and the workbook takes the next one ("NAME (2).xlsx", ...), with the cells the
# report shows when nothing is in the way. Runs the demo machine's report (sweep_common.sh).
# - folder: a folder (with a file of the user's) at the workbook's name "blank1.xlsx"; a second
#   report then takes the name after the first one's.
# - device: the report's template named COM.xlt, so that its workbook is COM1, the name of a port
#   that Windows finds in every folder.
# - taken: another program makes a file at the workbook's name just before the workbook is renamed
#   onto it (the preload's QUORVEL_TAKE_NAME): that file stays byte for byte and the workbook takes
#   the next name, with nothing else left in Documents.
# Usage: workbook_names.sh OUTLOOK_SIM NOSPACE_LIBRARY CASE
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASE="$3"
case "$CASE" in
  folder|device|taken) ;;
  *) echo "FAIL: unknown case '$CASE'"; exit 1 ;;
esac
WORK="$(mktemp -d)"
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
DOCUMENTS_REL="c/Users/user/Documents"
DOCUMENTS_WIN='C:\Users\user\Documents'
REPORTS_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel/reports"
REPORTS_WIN='C:\Users\user\AppData\Roaming\Nordavex\Quorvel\reports'
[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"

# report SANDBOX NAME WORKBOOK: the report run, then the cells of the workbook file WORKBOOK of
# Documents (transcript in SANDBOX.NAME.out); any other variables given in the environment.
report() {
  run "$1" "$2" "${REPORT[@]:0:${#REPORT[@]}-1}" "dump workbook \"$DOCUMENTS_WIN\\$3\"" quit
}
shown() { grep '^excel shows ' "$1"; }
cells() { grep '^  [^ ]*!' "$1"; }
# What Documents holds: each entry with its kind and, for a file, its checksum.
documents() {
  (cd "$1/$DOCUMENTS_REL" && find . -mindepth 1 -printf '%p %y\n' | sort |
    while read -r path kind; do
      [[ $kind == f ]] && echo "$path $(md5sum <"$path" | cut -d' ' -f1)" || echo "$path $kind"
    done)
}
# check SANDBOX NAME WORKBOOK: the run NAME showed WORKBOOK (a name in Documents) alone, with the
# reference run's cells, and said no refusal.
check() {
  local out="$1.$2.out"
  [[ $(shown "$out") == "excel shows \"$DOCUMENTS_WIN\\$3\"" ]] ||
    bad "($CASE, $2) not shown as $3: $(shown "$out") $(message "$out" . | head -2)"
  line=$(message "$out" 'cannot|could not') && bad "($CASE, $2) a refusal: $line"
  cells "$out" | diff -q - "$WORK/reference.cells" >/dev/null ||
    bad "($CASE, $2) the cells of $3 are not the report's: $(cells "$out" | diff - "$WORK/reference.cells" | head -4)"
}

machines
# The reference: the report on the demo machine with nothing in the way.
cp -a "$WORK/demo" "$WORK/reference"
report "$WORK/reference" run blank1.xlsx
[[ $(shown "$WORK/reference.run.out") == "excel shows \"$DOCUMENTS_WIN\\blank1.xlsx\"" ]] ||
  fail "the reference report: $(shown "$WORK/reference.run.out") $(message "$WORK/reference.run.out" . | head -2)"
cells "$WORK/reference.run.out" >"$WORK/reference.cells"
[[ -s "$WORK/reference.cells" ]] || fail "the reference report has no cells"
sb="$WORK/$CASE"
cp -a "$WORK/demo" "$sb"
mkdir -p "$sb/$DOCUMENTS_REL"

if [[ $CASE == folder ]]; then
  mkdir "$sb/$DOCUMENTS_REL/blank1.xlsx"
  echo "the user's notes" >"$sb/$DOCUMENTS_REL/blank1.xlsx/notes.txt"
  before=$(documents "$sb")
  report "$sb" run "blank1 (2).xlsx"
  check "$sb" run "blank1 (2).xlsx"
  report "$sb" again "blank1 (3).xlsx"
  check "$sb" again "blank1 (3).xlsx"
  left=$(documents "$sb" | grep -vE '^\./blank1 \([23]\)\.xlsx ')
  [[ $left == "$before" ]] || bad "(folder) Documents changed: $(diff <(echo "$before") <(echo "$left"))"
  echo "a folder at the workbook's name: shown as blank1 (2).xlsx, then blank1 (3).xlsx"
fi

if [[ $CASE == device ]]; then
  cp "$sb/$REPORTS_REL/templates/blank.xlt" "$sb/$REPORTS_REL/templates/COM.xlt"
  run "$sb" template "jet \"$REPORTS_WIN\\reports.mdb\" \"UPDATE reports SET template_name = 'COM.xlt' WHERE template_name = 'blank.xlt'\"" ||
    fail "the report definitions: $(head -3 "$sb.template.out")"
  report "$sb" run "COM1 (2).xlsx"
  check "$sb" run "COM1 (2).xlsx"
  left=$(documents "$sb" | grep -v '^\./COM1 (2)\.xlsx ')
  [[ -z $left ]] || bad "(device) left in Documents: $left"
  echo "a workbook named as a device: shown as COM1 (2).xlsx"
fi

if [[ $CASE == taken ]]; then
  head -c 20000 /dev/urandom >"$WORK/other-program.xlsx"
  QUORVEL_TAKE_NAME="$sb/$DOCUMENTS_REL/blank1.xlsx" QUORVEL_TAKE_NAME_FROM="$WORK/other-program.xlsx" \
    LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    report "$sb" run "blank1 (2).xlsx"
  check "$sb" run "blank1 (2).xlsx"
  cmp -s "$WORK/other-program.xlsx" "$sb/$DOCUMENTS_REL/blank1.xlsx" ||
    bad "(taken) the other program's blank1.xlsx was not kept byte for byte"
  left=$(ls -A "$sb/$DOCUMENTS_REL" | paste -sd '|' -)
  [[ $left == 'blank1 (2).xlsx|blank1.xlsx' ]] || bad "(taken) Documents holds: $left"
  echo "a file made at the workbook's name before its rename: kept, the workbook shown as blank1 (2).xlsx"
fi

(( failures == 0 )) || fail "$failures checks"

#!/usr/bin/env bash
# Hostile files are read in memory bounded by what is used, not by what the file holds: the
# peak resident memory of an `outlook-sim` process that reads a big file stays within a few
# megabytes of the same run on a small one (GNU time's maximum resident set of the child).
#   - System Info reads the first 100 lines of errors.log, here a log whose first line is 64 MB;
#   - the import keeps only the fields that a record reads, here of a line of 20 million ";",
#     of a line whose field 25 (read by no record) holds 200 MB, and of a line whose keyword
#     is 20 MB long; the log quotes no value whole;
#   - a value of 50 MB that the import stores (a name, a user property's text) costs a few times
#     its size: the item holds it once, the store's row holds it with its key, the key's index
#     entry once more, and the store's page cache fills (no copy beyond those);
#   - a number of 50 MB that the import refuses (Overflow), and an expense type's indicator of
#     50 MB that it refuses (Type mismatch, the text given to a yes/no property), cost nothing
#     beyond the small file.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
GROWTH_LIMIT_KB=$((16 * 1024))
status=0

# first_run SANDBOX: a sandbox whose first run is done.
first_run() {
  "$SIM" install --root "$1" >/dev/null || { echo "install failed"; exit 1; }
  printf '%s\n' 'clock 2026-12-14T09:30:00' 'answer No' 'start version=11' 'click frmAssistant.cmdNav(1)' 'quit' \
    >"$WORK/first.script"
  "$SIM" run --root "$1" "$WORK/first.script" >/dev/null 2>&1 || { echo "first run failed"; exit 1; }
}

# peak_kb SANDBOX LINE...: runs the lines as a script and prints the process's peak in kB. It
# runs in a subshell, so a failed run is marked in a file that the end of the test looks at.
peak_kb() {
  local sandbox="$1"; shift
  printf '%s\n' "$@" >"$WORK/t.script"
  if ! /usr/bin/time -f %M -o "$WORK/peak" "$SIM" run --root "$sandbox" "$WORK/t.script" >"$WORK/out" 2>"$WORK/err"; then
    echo "FAIL: the run failed: $*" >&2; cat "$WORK/err" >&2; touch "$WORK/run-failed"
  fi
  tail -n 1 "$WORK/peak"
}

# compare WHAT SMALL_KB BIG_KB
compare() {
  local growth=$(($3 - $2))
  echo "$1: peak $2 kB with the small file, $3 kB with the big one"
  if ((growth > GROWTH_LIMIT_KB)); then echo "FAIL: $1 grew by $growth kB"; status=1; fi
}

ABOUT=('clock 2026-12-14T09:30:00' 'start version=11' 'menu "&Help" "About Q&uorvel"' 'click frmAbout.cmbSystem'
       'answer No' 'close' 'quit')
DEMO=('clock 2026-12-14T09:30:00' 'start version=11' 'menu "Quor&vel" "Options..."'
      'select frmOptions.tabOptions "Tools"' 'answer Yes' 'click frmOptions.cmdDemo' 'click frmOptions.cmbCancel' 'quit')

declare -A about demo
for size in small big; do
  first_run "$WORK/$size"
  LOG="$WORK/$size/c/Users/user/AppData/Roaming/Nordavex/Quorvel/logs/errors.log"
  DEMOFILE="$WORK/$size/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
  if [[ $size == small ]]; then
    printf 'one line\r\n' >"$LOG"
    printf 'Activity;A1;C;N;Active;;;;;;;;;;;;;;;;;;;;;\r\n' >"$DEMOFILE"
  else
    { head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' 'x'; printf '\r\nsecond\r\n'; } >"$LOG"
    { printf 'Activity;A1;C;N;Active'; head -c $((20 * 1000 * 1000)) /dev/zero | tr '\0' ';'; printf '\r\n'; } >"$DEMOFILE"
  fi
  about[$size]=$(peak_kb "$WORK/$size" "${ABOUT[@]}")
  # The mail shows the head of the long line.
  if [[ $size == big ]] && ! grep -q "x\{1000\}" "$WORK/out"; then echo "FAIL: the log's first line is not in the mail"; status=1; fi
  demo[$size]=$(peak_kb "$WORK/$size" "${DEMO[@]}")
done
compare "System Info" "${about[small]}" "${about[big]}"
compare "import" "${demo[small]}" "${demo[big]}"

DEMOFILE="$WORK/big/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
LOG="$WORK/big/c/Users/user/AppData/Roaming/Nordavex/Quorvel/logs/errors.log"
{ printf 'Activity;A1;C;N;Active'; printf ';%.0s' {1..21}; head -c $((200 * 1000 * 1000)) /dev/zero | tr '\0' 'x'
  printf '\r\n'; } >"$DEMOFILE"
compare "import of an unread field of 200 MB" "${demo[small]}" "$(peak_kb "$WORK/big" "${DEMO[@]}")"
logged=$(stat -c %s "$LOG")
{ head -c $((20 * 1000 * 1000)) /dev/zero | tr '\0' 'K'; printf ';1\r\nActivity;A2;C;N;Active\r\n'; } >"$DEMOFILE"
compare "import of a keyword of 20 MB" "${demo[small]}" "$(peak_kb "$WORK/big" "${DEMO[@]}")"
longest=$(tail -c +$((logged + 1)) "$LOG" | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
echo "longest log line of the import: $longest bytes"
if ((longest > 1200)); then echo "FAIL: the import logged a line of $longest bytes"; status=1; fi
# value_line RECORD FIELD CHAR: the record with a value of 50 MB of CHAR in that field.
VALUE_MB=50
value_line() {
  python3 - "$1" "$2" "$3" "$DEMOFILE" "$VALUE_MB" <<'PY'
import sys
fields, at, char, out, mb = sys.argv[1].split(";"), int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
with open(out, "wb") as o:
    o.write((";".join(fields[:at]) + ";").encode())
    o.write(char.encode() * (mb * 1000 * 1000))
    o.write((";" + ";".join(fields[at + 1:]) + "\r\n").encode())
PY
}
ACTIVITY='Activity;A1;C;N;Active;;;;;;;;;;;;;;;;;;;;;'
TIME='Time;P1;PC;PN;E1;EN;A1;AC;AN;R1;RC;RN;0;True;ts;Subject;60;0;8;1;12;2026;;;;'
EXPENSE='Expense;P1;PC;PN;E1;EN;X1;XC;XN;PO;12;1;km;ref;True;True;0;0;0;0;Subj;1;12;2026;;'
EXPENSETYPE='ExpenseType;X1;XC;XN;Active;;km;True;False;;;;;;;;;;;;;;;;;'
# Memory under a sanitizer is the sanitizer's (freed memory is held back): there the runs only
# have to succeed.
sanitized=0
grep -qa '__asan_init' "$SIM" && sanitized=1
STORED_LIMIT_KB=$((5 * VALUE_MB * 1000))
# RECORD FIELD WHAT CHAR REFUSAL: the value's record, field and kind, its character, and the
# error that refuses it ("-" for a value that is stored).
for spec in "ACTIVITY 3 name x -" "EXPENSE 9 user-property x -" "TIME 12 amount 1 Overflow" \
            "EXPENSE 10 expense-amount 1 Overflow" "EXPENSETYPE 7 unit-amount-indicator 1 Type mismatch"; do
  read -r record field what char refusal <<<"$spec"
  rm -rf "$WORK/value"; cp -a "$WORK/big" "$WORK/value"
  DEMOFILE="$WORK/value/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
  value_line "${!record}" "$field" "$char"
  VALUE_LOG="$WORK/value/c/Users/user/AppData/Roaming/Nordavex/Quorvel/logs/errors.log"
  before=$(stat -c %s "$VALUE_LOG" 2>/dev/null || echo 0)
  STORE="$WORK/value/c/Users/user/AppData/Roaming/Nordavex/Quorvel/data/quorvel.pst"
  store_before=$(stat -c %s "$STORE")
  peak=$(peak_kb "$WORK/value" "${DEMO[@]}")
  growth=$((peak - demo[small]))
  if [[ $refusal == - ]]; then
    echo "import of a stored $what of $VALUE_MB MB: peak $peak kB, $growth kB over the small file"
    # Stored: no error names the field, and the data file has grown by at least the value.
    if tail -c +$((before + 1)) "$VALUE_LOG" | grep -q "(line 1, field $field)" ||
       (($(stat -c %s "$STORE") - store_before < VALUE_MB * 1000 * 1000)); then
      echo "FAIL: the $what was not stored"; cat "$WORK/out"; status=1
    fi
    if ((!sanitized && growth > STORED_LIMIT_KB)); then echo "FAIL: a stored $what grew by $growth kB"; status=1; fi
  else
    echo "import of a refused $what of $VALUE_MB MB: peak $peak kB, $growth kB over the small file"
    # The demo load logs a value it refuses and goes on.
    tail -c +$((before + 1)) "$VALUE_LOG" | grep -q "$refusal (line 1, field $field)" ||
      { echo "FAIL: the $what was not refused"; cat "$WORK/out"; status=1; }
    if ((!sanitized && growth > GROWTH_LIMIT_KB)); then echo "FAIL: a refused $what grew by $growth kB"; status=1; fi
  fi
done
rm -rf "$WORK/value"
[[ -e "$WORK/run-failed" ]] && status=1
exit $status

#!/usr/bin/env bash
# Two kills within one minute never cost the user's data. The user's own quorvel.pst (152 time
# entries) is in the data folder but not in Outlook's profile, so Outlook's next start is a
# reinstall: it copies the file to quorvel_backup_20261214-0930.pst and installs the blank
# store. The user takes the demo and Outlook (`outlook-sim`) is killed with SIGKILL part way
# through the demo load. Started again in the same minute, it takes the part-loaded store out of
# the profile and copies it for the first free name, and is killed again (SIGKILL at the write
# point halfway through that copy), which leaves no file at that name. A third start in the same
# minute finishes the first run: the store is in the profile, the first run is recorded as done,
# and a file of the data folder still holds every one of the user's time entries once.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
SB="$WORK/sandbox"
CHECK="$WORK/check"
trap 'rm -rf "$WORK"' EXIT
KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
DATA="$SB/c/Users/user/AppData/Roaming/Nordavex/Quorvel/data"
DEMO="$SB/c/ProgramData/Nordavex/Quorvel/sample_db.txt"
fail() { echo "FAIL: $*"; exit 1; }
entries() { # entries SUBJECT COUNT: time-entry records of the database text file
  awk -v s="$1" -v n="$2" 'BEGIN { for (i = 1; i <= n; i++)
    printf "Time;P-CAS;CASCADE;Cascade support contract;E-CLA;Clara Nunes;A-SUP;SUP;Support;<By Project>;" \
           "<By Project>;<By Project>;;True;Hotline;%s %06d;60;0;8;1;11;2026;;;;\r\n", s, i }'
}

"$SIM" install --root "$SB" >/dev/null || fail "install"
cp "$DEMO" "$WORK/demo.txt"
# The user's data: a first run that loaded them, after which the store left the profile and
# the setup program ran again (`init R`, `init N`), so that the next start is a reinstall.
{ grep -v '^Time;\|^Expense;' "$WORK/demo.txt"; entries "User entry" 152; } >"$DEMO"
printf '%s\n' 'clock 2026-12-14T09:00:00' 'answer Yes' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' 'quit' \
  'answer No' 'init R' 'init N' >"$WORK/user.script"
"$SIM" run --root "$SB" "$WORK/user.script" >"$WORK/user.out" 2>&1 || { cat "$WORK/user.out"; fail "the user's data"; }
# A demo database large enough to be killed part way through.
{ cat "$WORK/demo.txt"; entries "Demo entry" 8000; } >"$DEMO"

# First start: the reinstall, killed part way through the demo load: at the middle one of the
# writes to the data file after blank.pst was copied to it (the demo load makes nearly all of
# them), found by a run of the same start on a copy of the machine.
printf '%s\n' 'clock 2026-12-14T09:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'quit' \
  >"$WORK/first.script"
cp -a "$SB" "$WORK/dry"
QUORVEL_WRITE_LOG="$WORK/dry.log" timeout 300 "$SIM" run --root "$WORK/dry" "$WORK/first.script" >/dev/null 2>&1
at=$(awk -F'\t' '
  $2 ~ /^copy/ && $3 ~ /\/data\/quorvel\.pst$/ { n = 0; next }
  $2 == "write" && $3 ~ /\/data\/quorvel\.pst/ { w[++n] = $1 }
  END { if (n >= 100) print w[int(n / 2)] }' "$WORK/dry.log")
rm -rf "$WORK/dry" "$WORK/dry.log"
[[ -n "$at" ]] || fail "the first start wrote no demo load to the data file"
QUORVEL_KILL_AT_WRITE=$at "$SIM" run --root "$SB" "$WORK/first.script" >"$WORK/first.out" 2>"$WORK/first.err"
status=$?
(( status == 137 )) || { cat "$WORK/first.out" "$WORK/first.err"; fail "the first start was not killed ($status)"; }
grep -q '^window open frmProgressPrint' "$WORK/first.out" || fail "the first start was not killed in the demo load"
[[ -f "$DATA/quorvel_backup_20261214-0930.pst" ]] || fail "the reinstall made no copy of the user's file"
echo "first start: killed part way through the demo load"

# Second start, same minute: killed halfway through its copy of the part-loaded store. The write
# point of that copy is found by a run of the same start on a copy of the machine.
printf '%s\n' 'clock 2026-12-14T09:30:20' 'answer OK' 'start' >"$WORK/second.script"
cp -a "$SB" "$WORK/dry"
QUORVEL_WRITE_LOG="$WORK/dry.log" timeout 120 "$SIM" run --root "$WORK/dry" "$WORK/second.script" >/dev/null 2>&1
at=$(awk -F'\t' '$2 == "copy-half" { half = $1 }
  $2 ~ /^(copy-half|move)$/ && $3 ~ /quorvel_backup_20261214-0930-2\.pst$/ { print half; exit }' "$WORK/dry.log")
rm -rf "$WORK/dry"
[[ -n "$at" ]] || fail "the second start made no copy to quorvel_backup_20261214-0930-2.pst"
QUORVEL_KILL_AT_WRITE=$at "$SIM" run --root "$SB" "$WORK/second.script" >"$WORK/second.out" 2>"$WORK/second.err"
status=$?
(( status == 137 )) || { cat "$WORK/second.out" "$WORK/second.err"; fail "the second start was not killed ($status)"; }
# A copy is whole at its name or not there.
[[ ! -e "$DATA/quorvel_backup_20261214-0930-2.pst" ]] || fail "a part copy at a backup name after the second kill"
echo "second start: killed halfway through its copy of the part-loaded store"

# Third start, same minute.
printf '%s\n' 'clock 2026-12-14T09:30:40' 'answer OK' 'answer No' 'answer OK' 'start' 'click frmAssistant.cmdNav(1)' \
  'dump stores' 'quit' "dump registry $KEY" >"$WORK/third.script"
"$SIM" run --root "$SB" "$WORK/third.script" >"$WORK/third.out" 2>"$WORK/third.err"
third=$?

# The user's time entries, each once, in a file of the data folder: each file is opened in
# Outlook on another machine.
"$SIM" install --root "$CHECK.clean" >/dev/null || fail "install of the checking machine"
entries "User entry" 152 | cut -d';' -f16 | sort >"$WORK/expected"
printf '%s\n' "registry $KEY Startup 3015" 'start' 'add-store C:\Users\user\Documents\check.pst' \
  'dump folder "\Quorvel\Time Entries"' 'quit' >"$WORK/check.script"
found=
for file in "$DATA"/*.pst; do
  rm -rf "$CHECK" && cp -a "$CHECK.clean" "$CHECK"
  cp "$file" "$CHECK/c/Users/user/Documents/check.pst"
  "$SIM" run --root "$CHECK" "$WORK/check.script" >"$WORK/check.out" 2>&1
  sed -n 's/^  IPM.Activity "\(User entry [0-9]*\)".*/\1/p' "$WORK/check.out" | sort >"$WORK/got"
  if diff -q "$WORK/expected" "$WORK/got" >/dev/null; then found="$(basename "$file")"; fi
  printf '%-40s %s user entries\n' "$(basename "$file")" "$(wc -l <"$WORK/got")"
done
[[ -n "$found" ]] || fail "no file of the data folder holds the user's 152 time entries, each once"
echo "the user's 152 time entries are in $found"
(( third == 0 )) || { cat "$WORK/third.out" "$WORK/third.err"; fail "the third start"; }
grep -q '^msgbox "Quorvel" "Quorvel is successfully installed!"' "$WORK/third.out" || fail "no success"
[[ $(grep -c '^  \\\\Quorvel file "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"' "$WORK/third.out") == 1 ]] ||
  fail "not one Quorvel store of the data file in the profile"
grep -q '^  Startup = REG_SZ "3015"$' "$WORK/third.out" || fail "the first run is not recorded as done"
grep -q '^  Install_Step = REG_SZ ""$' "$WORK/third.out" || fail "the first run's step is still recorded"
echo "the third start finished the first run"

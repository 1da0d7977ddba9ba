#!/usr/bin/env bash
# The program folders are the user's to read only: the upgrade's second half, whose user chooses
# a backup target under C:\Program Files or C:\Windows (an installed file, the add-in library that
# Outlook has loaded, or a new name), is told "No backup was made to ... (reason)" and goes on:
# the installed file is unchanged, the upgrade finishes with its records, and the add-in stays
# loadable at the next start. A target in the user's documents still gets the backup.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
KEY='HKCU\SOFTWARE\Nordavex\Quorvel'
PROGRAM='C:\Program Files\Nordavex\Quorvel'
fail() { echo "FAIL: $*"; exit 1; }
lines() { printf '%s\n' "$@"; }
host_of() { local p="${1//\\//}"; echo "$WORK/chain/c/${p#C:/}"; }

"$SIM" install --root "$WORK/upgrading" >/dev/null || fail "install"
# A first run with the demo database, then the upgrade's first half and the registration that
# lets the second half run.
lines 'clock 2026-12-14T09:30:00' 'answer Yes' 'start' 'click frmAssistant.cmdNav(1)' 'quit' \
  "registry $KEY Version_Previous 3010" 'init N' 'clock 2026-12-14T10:05:00' 'answer Yes' 'start' 'init N' \
  >"$WORK/upgrading.script"
"$SIM" run --root "$WORK/upgrading" "$WORK/upgrading.script" >"$WORK/upgrading.out" 2>&1 ||
  { cat "$WORK/upgrading.out"; fail "the upgrade's first half"; }

for target in "$PROGRAM\\libquorvel.so" "$PROGRAM\\red.dll" "$PROGRAM\\init.exe" "$PROGRAM\\quorvel.html" \
              "$PROGRAM\\localization\\english.ini" "$PROGRAM\\backup.pst" 'C:\Windows\backup.pst' \
              'C:\Users\user\Documents\backup.pst'; do
  rm -rf "$WORK/chain" && cp -a "$WORK/upgrading" "$WORK/chain"
  file="$(host_of "$target")"
  before=$(md5sum "$file" 2>/dev/null | cut -d' ' -f1)
  # Yes to the backup, the target, and Yes to replacing it when it exists.
  lines 'clock 2026-12-14T10:30:00' 'answer Yes' "answer-file \"$target\"" 'answer Yes' 'start' 'dump stores' \
    'dump folder "\Quorvel\Projects"' 'quit' "dump registry $KEY" 'start' 'dump stores' 'quit' >"$WORK/second.script"
  "$SIM" run --root "$WORK/chain" "$WORK/second.script" >"$WORK/out" 2>"$WORK/err"
  code=$?
  [[ $code == 0 ]] || { tail -n 20 "$WORK/out" "$WORK/err"; fail "$target: the second half ended with exit code $code"; }
  grep -q '^msgbox "Quorvel" "Quorvel is successfully installed!"' "$WORK/out" || fail "$target: no success"
  grep -q '^  Update = REG_SZ ""$' "$WORK/out" || fail "$target: the upgrade is not recorded as done"
  grep -q '^  IPM.Activity.Project ' "$WORK/out" || fail "$target: the records did not come back"
  [[ $(grep -c '^  \\\\Quorvel file ' "$WORK/out") == 2 ]] || fail "$target: the store is not in the profile at both starts"
  grep -q 'could not be loaded\|disabled' "$WORK/out" "$WORK/err" && fail "$target: the add-in was harmed"
  if [[ "$target" == C:\\Users* ]]; then
    grep -q '^msgbox "Quorvel" "No backup was made' "$WORK/out" && fail "$target: refused"
    cmp -s "$file" "$WORK/chain/c/Users/user/AppData/Roaming/Nordavex/Quorvel/data/quorvel_backup_20261214-1030.pst" ||
      fail "$target: the backup is not the old data file"
  else
    grep -qF "msgbox \"Quorvel\" \"No backup was made to $target (Permission denied)." "$WORK/out" ||
      { grep msgbox "$WORK/out"; fail "$target: the user was not told that no backup was made"; }
    [[ "$(md5sum "$file" 2>/dev/null | cut -d' ' -f1)" == "$before" ]] || fail "$target: changed or made"
  fi
  echo "backup to $target: $(grep -c '^msgbox "Quorvel" "No backup was made' "$WORK/out") refusal(s), upgrade done"
done

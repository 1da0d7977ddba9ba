#!/usr/bin/env bash
# The sandbox refuses what leaves it or never ends: `dump dir` does not follow a link out of
# drive C: and stops at a link loop with an error; `clock` takes only its documented forms;
# failures name sandbox paths (C:\...), never paths of the host; a workbook named as a device
# (a report from the template COM.xlt makes "COM1") is shown under the next name, "COM1 (2).xlsx",
# and nothing is written as the device nor into the host process's current folder.
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$SIM" install --root "$WORK/sandbox" >/dev/null || { echo "install failed"; exit 1; }
DOCS="$WORK/sandbox/c/Users/user/Documents"
status=0
# run_script EXIT OUT-PART ERR-PART LINE...: runs the lines as a script and checks the exit
# code, a part of the transcript and a part of the error output; no host path in either.
run_script() {
  local want="$1" out_part="$2" err_part="$3"; shift 3
  printf '%s\n' "$@" >"$WORK/t.script"
  timeout 60 "$SIM" run --root "$WORK/sandbox" "$WORK/t.script" >"$WORK/out" 2>"$WORK/err"
  local got=$?
  if [[ $got -ne $want ]] || { [[ -n $out_part ]] && ! grep -qF -- "$out_part" "$WORK/out"; } ||
     { [[ -n $err_part ]] && ! grep -qF -- "$err_part" "$WORK/err"; }; then
    echo "FAIL: $* -> exit $got, expected $want with \"$out_part\" / \"$err_part\""; cat "$WORK/out" "$WORK/err"; status=1
  fi
  if grep -qF -- "$WORK/sandbox" "$WORK/out" "$WORK/err"; then
    echo "FAIL: $* names a host path"; cat "$WORK/out" "$WORK/err"; status=1
  fi
}

# A link out of the drive is not followed; a link to the folder's parent is a loop.
mkdir -p "$DOCS/tree/sub"
echo x >"$DOCS/tree/sub/note.txt"
ln -s / "$DOCS/tree/out"
ln -s "$WORK" "$DOCS/tree/host"
run_script 0 "    note.txt" "" 'dump dir "C:\Users\user\Documents\tree"'
if grep -qE "^ +(out|host|bin|etc|sandbox)" "$WORK/out"; then echo "FAIL: a link out of the drive was listed"; cat "$WORK/out"; status=1; fi
run_script 1 "" 'no folder C:\Users\user\Documents\tree\out' 'dump dir "C:\Users\user\Documents\tree\out"'
ln -s .. "$DOCS/tree/sub/up"
run_script 1 "  sub\\" 'a link loop at C:\Users\user\Documents\tree\sub\up' 'dump dir "C:\Users\user\Documents\tree"'
rm "$DOCS/tree/sub/up"
# Two links of a folder to itself would list it without end, doubling at each level.
ln -s . "$DOCS/tree/sub/again"
ln -s . "$DOCS/tree/sub/once-more"
run_script 1 "" 'a link loop at C:\Users\user\Documents\tree\sub\again' 'dump dir "C:\Users\user\Documents\tree"'
rm "$DOCS/tree/sub/again" "$DOCS/tree/sub/once-more"

# The clock takes 2026-12-14, 2026-12-14T09:30, 2026-12-14T09:30:00 and .250; nothing else.
run_script 0 "" "" "clock 2026-12-14" "clock 2026-12-14T09:30" "clock 2026-12-14T09:30:00" "clock 2026-12-14T09:30:00.250"
for bad in "2026-12-14 09:30" "2026-12-14T09:30:00Z" "14.12.2026" "2026-12-14T09"; do
  run_script 1 "" "not a date and time: \"$bad\"" "clock \"$bad\""
done

# A library that is missing or no library is named by its sandbox path.
run_script 1 "" 'the library C:\Users\user\Documents\none.dll does not exist' 'register "C:\Users\user\Documents\none.dll"'
run_script 1 "" 'none.dll does not exist' 'register none.dll'
echo "not a library" >"$DOCS/fake.dll"
run_script 1 "" 'the library C:\Users\user\Documents\fake.dll could not be loaded' 'register "C:\Users\user\Documents\fake.dll"'
# A report whose template is COM.xlt: Excel names the new workbook COM1, a device. It is shown
# under the next name, and no file appears beside the host process.
"$SIM" run --root "$WORK/sandbox" - >/dev/null 2>&1 <<'SCRIPT' || { echo "FAIL: the first run"; status=1; }
clock 2026-12-14T09:30:00
answer Yes
start version=14
click frmAssistant.cmdNav(3)
click frmAssistant.cmdNav(3)
click frmAssistant.cmdNav(3)
click frmAssistant.cmdNav(1)
quit
SCRIPT
TEMPLATES="$WORK/sandbox/c/Users/user/AppData/Roaming/Nordavex/Quorvel/reports/templates"
cp "$TEMPLATES/timesheet.xlt" "$TEMPLATES/COM.xlt"
mkdir "$WORK/cwd"
SQL="UPDATE reports SET template_name = 'COM.xlt' WHERE report_name = 'Hours by Project and Employee'"
# Every file made in the host process's current folder is noted, even one removed at once.
python3 - "$WORK/cwd" "$WORK/made" <<'WATCH' &
import ctypes, os, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), 0x100 | 0x2) < 0:  # IN_CREATE, IN_MODIFY
    sys.exit(1)
with open(sys.argv[2], "w") as made:
    made.write("watching\n")
    made.flush()
    while True:
        data = os.read(fd, 4096)
        at = 0
        while at < len(data):
            _, _, _, size = struct.unpack_from("iIII", data, at)
            made.write(data[at + 16:at + 16 + size].rstrip(b"\0").decode(errors="replace") + "\n")
            made.flush()
            at += 16 + size
WATCH
watcher=$!
for _ in $(seq 100); do grep -q watching "$WORK/made" 2>/dev/null && break; sleep 0.05; done
pushd "$WORK/cwd" >/dev/null
run_script 0 'excel shows "C:\Users\user\Documents\COM1 (2).xlsx"' '' 'clock 2026-12-14T09:40:00' 'start version=14' \
  "jet \"C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb\" \"$SQL\"" \
  'ribbon mso_Quorvel_View_Reports' 'set frmReports.dtpFrom 2026-12-01' 'set frmReports.dtpTo 2026-12-31' \
  'select frmReports.cboReport "Hours by Project and Employee"' 'click frmReports.cmdOk' 'quit'
popd >/dev/null
sleep 0.2
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
if [[ $(head -1 "$WORK/made" 2>/dev/null) != watching ]]; then echo "FAIL: the current folder could not be watched"; status=1; fi
if [[ -n $(tail -n +2 "$WORK/made") || -n $(ls -A "$WORK/cwd") ]]; then
  echo "FAIL: a file was written beside the host: $(tail -n +2 "$WORK/made" | tr '\n' ' ')"; status=1
fi
if [[ -n $(find "$WORK/sandbox/c/Users/user/Documents" -iname 'com1*' ! -name 'COM1 (2).xlsx' -print -quit) ]]; then
  echo "FAIL: a workbook was written as COM1"; status=1
fi
exit $status

#!/usr/bin/env bash
# Runs the README's demo on a fresh sandbox: it must end without error, and every workbook that
# Excel says it shows must exist as a file of the sandbox; after Outlook quits, the data folder
# holds the store alone, and the user's temporary folder nothing.
set -uo pipefail
SIM="$1"; SCRIPT="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$SIM" install --root "$WORK/sandbox" >/dev/null || { echo "install failed"; exit 1; }
if ! "$SIM" run --root "$WORK/sandbox" "$SCRIPT" >"$WORK/out" 2>"$WORK/err"; then
  echo "the demo failed"; cat "$WORK/err"; exit 1
fi
# After Outlook quits, the data folder holds the store as one file.
listing=$(sed -n '/^\[dir C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\]$/,/^[^ ]/p' "$WORK/out" | sed -n 's/^  //p')
[[ "$listing" == "quorvel.pst" ]] || { echo "the data folder after Outlook quit holds: $listing"; exit 1; }
shown=0
while IFS= read -r path; do
  file="$WORK/sandbox/c/$(printf '%s' "${path#C:\\}" | tr '\\' '/')"
  [[ -f "$file" ]] || { echo "workbook not written: $path"; exit 1; }
  shown=$((shown + 1))
done < <(sed -n 's/^excel shows "\(.*\)"$/\1/p' "$WORK/out")
if [[ $shown -lt 3 ]]; then
  echo "the demo showed $shown workbooks, expected a plain, a cross and a wizard report"; exit 1
fi
# Excel's temporaries of every workbook are gone with its write: the user's temporary folder is
# listed at the end, empty.
grep -qx '\[dir C:\\Users\\user\\AppData\\Local\\Temp\]' "$WORK/out" || { echo "the temporary folder was not listed"; exit 1; }
left=$(sed -n '/^\[dir C:\\Users\\user\\AppData\\Local\\Temp\]$/,/^[^ ]/p' "$WORK/out" | sed -n 's/^  //p')
[[ -z "$left" ]] || { echo "left in the user's temporary folder: $left"; exit 1; }

#!/usr/bin/env bash
# check_includes.sh ROOT DIR...: fails, listing the lines, when a source under one of the
# system's folders includes a header of sim/ or host/ (by any path, relative ones included).
set -euo pipefail
root="$1"; shift
dirs=()
for d in "$@"; do
  [[ -d "$root/$d" ]] && dirs+=("$root/$d")
done
(( ${#dirs[@]} )) || { echo "no system folders under $root" >&2; exit 1; }
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?(sim|host)/'
if grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inc' "$pattern" "${dirs[@]}"; then
  echo "system sources above include the stand-in or the host; include platform/ headers" >&2
  exit 1
fi
echo "checked: ${dirs[*]#$root/}"

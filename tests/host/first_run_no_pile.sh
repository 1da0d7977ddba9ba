#!/usr/bin/env bash
# First runs that cannot finish, through Outlook (`outlook-sim`), starting again and again:
# - a reinstall without `blank.pst`, started at 09:10, 09:20 and 09:30: the user's file is kept
#   as it was, at most one copy of it is made (a whole one), and each start names the missing
#   `blank.pst`; the first run stays due;
# - step "Store", a "Quorvel" store of another file open and no data file: the start changes no
#   file and leaves no step behind; once the user has put their file back as the data file and
#   the add-in is registered again, the next start keeps their items (in the store, or in a
#   whole copy of the file).
set -uo pipefail
SIM="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
# The registry's values too.
DUMP=('dump stores' "dump registry $KEY" "${DUMP[@]:1}")

# The installed product, the user's data (five time entries of their own) and the demo's.
machines

# A reinstall without blank.pst, three starts.
cp -a "$WORK/user" "$WORK/a"
run "$WORK/a" make 'clock 2026-12-14T09:00:00' 'answer No' 'init R' 'init N' || fail "the reinstall's machine"
rm "$WORK/a/c/ProgramData/Nordavex/Quorvel/blank.pst"
user=$(md5sum <"$WORK/a/$DATA_REL/quorvel.pst")
for at in 09:10 09:20 09:30; do
  run "$WORK/a" "start-$at" "clock 2026-12-14T$at:00" 'start' "${DUMP[@]}" 'quit'
  out="$WORK/a.start-$at.out"
  grep '^msgbox ' "$out" | grep -q 'blank\.pst' ||
    bad "(no blank.pst) the start at $at does not name blank.pst: $(grep '^msgbox ' "$out" | head -2)"
  grep -q '^  Startup = REG_SZ "3015"$' "$out" && bad "(no blank.pst) the start at $at recorded the first run as done"
done
[[ $(md5sum <"$WORK/a/$DATA_REL/quorvel.pst") == "$user" ]] || bad "(no blank.pst) the user's file changed"
copies=0
for f in "$WORK/a/$DATA_REL"/*; do
  [[ ${f##*/} == quorvel.pst ]] && continue
  copies=$((copies + 1))
  [[ $(md5sum <"$f") == "$user" ]] || bad "(no blank.pst) ${f##*/} is not a whole copy of the user's file"
done
(( copies <= 1 )) || bad "(no blank.pst) $copies copies of the user's file: $(ls "$WORK/a/$DATA_REL" | tr '\n' ' ')"

# Step "Store", the user's file open elsewhere as the "Quorvel" store, no data file.
cp -a "$WORK/user" "$WORK/b"
run "$WORK/b" out 'clock 2026-12-14T09:00:00' 'answer No' 'init R' || fail "the store out of the profile"
mv "$WORK/b/$DATA_REL/quorvel.pst" "$WORK/b/c/Users/user/Documents/mine.pst"
run "$WORK/b" elsewhere "registry $KEY Startup 3015" 'start' 'add-store C:\Users\user\Documents\mine.pst' 'quit' \
  'init N' "registry $KEY Install_Step Store" || fail "the store elsewhere"
run "$WORK/b" start 'clock 2026-12-14T09:30:00' 'start' "${DUMP[@]}" 'quit'
out="$WORK/b.start.out"
grep -q '^  Install_Step = REG_SZ "[^"]' "$out" && bad "(elsewhere) the start left the step: $(grep Install_Step "$out")"
[[ -z $(ls "$WORK/b/$DATA_REL") ]] || bad "(elsewhere) files were made in the data folder: $(ls "$WORK/b/$DATA_REL" | tr '\n' ' ')"
# The user takes the store out of Outlook, puts the file back and registers the add-in again.
run "$WORK/b" back 'clock 2026-12-14T09:40:00' 'answer No' 'init R' || fail "the store out again"
mv "$WORK/b/c/Users/user/Documents/mine.pst" "$WORK/b/$DATA_REL/quorvel.pst"
user=$(md5sum <"$WORK/b/$DATA_REL/quorvel.pst")
run "$WORK/b" again 'clock 2026-12-14T09:50:00' 'init N' 'start' "${DUMP[@]}" 'quit'
out="$WORK/b.again.out"
records "$out" >"$WORK/b.records"
kept=
cmp -s "$WORK/b.records" "$WORK/user.records" && kept=1
for f in "$WORK/b/$DATA_REL"/*; do [[ -f $f && $(md5sum <"$f") == "$user" ]] && kept=1; done
[[ -n $kept ]] || bad "(elsewhere) the user's items are gone: the store holds $(wc -l <"$WORK/b.records") records," \
  "the data folder $(ls "$WORK/b/$DATA_REL" | tr '\n' ' ')"

(( failures == 0 )) || fail "$failures checks"
echo "first runs that cannot finish: one copy at the most, blank.pst named, the user's items kept"

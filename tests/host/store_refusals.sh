#!/usr/bin/env bash
# A store or a database that the host refuses to write is read, and every write says the host's
# cause in Windows' words, never that the file is damaged. Runs the user's machine
# (sweep_common.sh) with its files refused:
# - data_ro: the data folder read-only (a read-only bind mount in a private mount namespace):
#   Outlook opens the user's store and its folders are read; a save says that the media is
#   write protected; the repeated first run (after `init N`) says that the home page could not
#   be set, for that cause, and leaves every file of the data folder byte for byte as it was.
# - reports_ro: the reports folder read-only: the report dialog lists the stored reports, and a
#   report, which writes its scratch tables into temp.mdb, says that the media is write
#   protected.
# - roaming_ro: the per-user application-data folder read-only at a first run: the data file
#   could not be installed because the media is write protected.
# - profile_ro: the per-user local application-data folder read-only at Outlook's first start:
#   the default data file could not be created because the media is write protected, and nothing
#   is left on record of it; with the folder writable again, the next start makes it.
# - journal_mdb, journal_pst: a database (a Jet .mdb in the documents folder, the user's store)
#   left with a rollback journal by a writer killed inside its transaction, in a folder mounted
#   read-only: the journal cannot be rolled back there, so the file is not read as it stands
#   (which would show the transaction's half-written changes); it cannot be opened, for the
#   cause that the media is write protected, and every file of its folder stays as it was.
# - wal_EROFS, wal_EACCES, wal_EFBIG: every write to the store's log (`-wal`) refused with that
#   error (the preload): a save says the cause (write protected, access denied, the file-size
#   limit), and the repeated first run leaves the data folder's files as they were.
# None says that a file is not a personal folders file, an unrecognized database format, a disk
# I/O error or a path not found. The read-only cases need root and unshare(1); without them the
# script says so and ends with status 77, which ctest shows as a skipped test.
# Usage: store_refusals.sh OUTLOOK_SIM NOSPACE_LIBRARY CASE
set -uo pipefail
SIM="$1"
NOSPACE="$2"
CASE="$3"
case "$CASE" in
  data_ro|reports_ro|roaming_ro|profile_ro|journal_mdb|journal_pst)
    . "$(dirname "$0")/private_mounts.sh"
    private_mounts "a folder read-only" "$0" "$@" ;;
  wal_EROFS|wal_EACCES|wal_EFBIG|shm_EACCES) ;;
  *) echo "FAIL: unknown case '$CASE'"; exit 1 ;;
esac
WORK="$(mktemp -d)"
MOUNTED=()
[[ -n "${QUORVEL_KEEP:-}" ]] && echo "work folder: $WORK" ||
  trap 'for m in "${MOUNTED[@]}"; do umount "$m"; done; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/sweep_common.sh"
REPORTS_REL="c/Users/user/AppData/Roaming/Nordavex/Quorvel/reports"
ROAMING_REL="c/Users/user/AppData/Roaming"
# What a refusal of the host must never be said as.
WRONG='not a personal folders file|Unrecognized database format|disk I/O error|Path not found|could not be found'
# Windows' words for each cause.
PROTECTED='The media is write protected'
DENIED='Access is denied'
TOO_LARGE='The file size exceeds the limit allowed and cannot be saved'

# read_only FOLDER: FOLDER bound read-only onto itself.
read_only() {
  mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" || fail "cannot mount $1 read-only"
  MOUNTED+=("$1")
  touch "$1/.probe" 2>/dev/null && fail "$1 takes writes although mounted read-only"
}
# The files of a folder with their checksums, hidden ones too.
files() { (shopt -s dotglob; cd "$1" && md5sum -- * 2>/dev/null | sort -k2); }
# The transcript's lines that say something went wrong: message boxes, Outlook's own lines and
# the script's errors.
said() { grep -E '^msgbox |^Outlook: |^outlook-sim|[Ee]rror' "$1"; }
no_wrong() { # no_wrong TRANSCRIPT WHAT
  local line
  line=$(said "$1" | grep -E "$WRONG" | head -3)
  [[ -z $line ]] || bad "$2: a refusal said as a wrong cause: $line"
}
# half_written FILE SQL...: the statements run on the database FILE in one transaction, in
# SQLite's rollback-journal mode with a cache of two pages (so that changed pages are written into
# the file before the commit), and the writer killed before it commits: the journal stays beside
# the file, holding the pages as they were.
half_written() {
  python3 - "$@" <<'PY' || fail "cannot leave a half-written transaction in $1"
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=DELETE")
db.execute("PRAGMA cache_size=2")
db.execute("BEGIN")
for sql in sys.argv[2:]:
    db.execute(sql)
os._exit(0)
PY
  [[ -s "$1-journal" ]] || fail "no journal beside $1"
}

# A project saved in the store (a write of the store's log).
SAVE=('new "\Quorvel\Projects" IPM.Activity.Project' 'field Subject "Refused"' 'save' 'close')
# The repeated first run: the setup program run again, then Outlook started.
REPEAT=('init N' 'clock 2026-12-14T10:00:00' 'answer No' 'start' "${DUMP[@]}" 'quit')

[[ -f "$NOSPACE" ]] || fail "no preload library at $NOSPACE"
machines
sb="$WORK/case"
cp -a "$WORK/user" "$sb"

# The user's store read, and the save said with `cause`; the repeated first run with `cause`
# for the home page, and nothing of the data folder changed. Any other variables are given in
# the environment of each run by the caller.
store_case() {
  local cause="$1"
  run "$sb" save 'clock 2026-12-14T09:30:00' 'start' "${DUMP[@]}" "${SAVE[@]}" 'quit'
  local out="$sb.save.out"
  records "$out" >"$WORK/save.records"
  cmp -s "$WORK/save.records" "$WORK/user.records" ||
    bad "the store's items were not read: $(said "$out" | head -3)"
  grep -qF "$cause" "$out" || bad "the save does not say '$cause': $(said "$out" | head -3)"
  no_wrong "$out" "the save"
  run "$sb" repeat "${REPEAT[@]}"
  out="$sb.repeat.out"
  grep -q '^  IPM\.Activity\.Project "Refused"' "$out" && bad "the refused save stands in the store"
  line=$(message "$out" 'home page')
  [[ -n $line ]] || bad "the repeated first run does not say that the home page could not be set: $(said "$out" | head -3)"
  [[ -z $line ]] || grep -qF "$cause" <<<"$line" || bad "the home page's message does not say '$cause': $line"
  while read -r l; do bad "the repeated first run: $l"; done < <(message "$out" 'backed up|could not be installed|put back' | head -2)
  no_wrong "$out" "the repeated first run"
  grep -q '^  \\\\Quorvel file ' "$out" || bad "the store is not open at the repeated first run"
}

case "$CASE" in
  data_ro)
    files "$sb/$DATA_REL" >"$WORK/before"
    read_only "$sb/$DATA_REL"
    store_case "$PROTECTED"
    files "$sb/$DATA_REL" >"$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || bad "the data folder changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
    ;;
  journal_mdb)
    docs="$sb/c/Users/user/Documents"
    python3 - "$docs/t.mdb" <<'PY' || fail "cannot make t.mdb"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)")
db.execute("BEGIN")
db.executemany("INSERT INTO t(v) VALUES (?)", [("x" * 200,) for _ in range(2000)])
db.execute("COMMIT")
PY
    half_written "$docs/t.mdb" "UPDATE t SET v = 'changed'"
    files "$docs" >"$WORK/before"
    read_only "$docs"
    run "$sb" jet "dump jet \"C:\Users\user\Documents\t.mdb\" \"SELECT count(*) FROM t WHERE v = 'changed'\""
    out="$sb.jet.out"
    grep -qE '^  [1-9][0-9]*$' "$out" && bad "the uncommitted changes were read: $(grep -A2 '^\[jet' "$out" | tr '\n' ' ')"
    grep -qF "$PROTECTED" "$out" || bad "the read does not say '$PROTECTED': $(said "$out" | head -3)"
    no_wrong "$out" "the read"
    files "$docs" >"$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || bad "the documents folder changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
    ;;
  journal_pst)
    pst="$sb/$DATA_REL/quorvel.pst"
    half_written "$pst" "UPDATE items SET subject = 'UNCOMMITTED ' || subject" \
      "CREATE TABLE pad(x)" "INSERT INTO pad SELECT zeroblob(500) FROM items, items"
    files "$sb/$DATA_REL" >"$WORK/before"
    read_only "$sb/$DATA_REL"
    run "$sb" store 'clock 2026-12-14T09:30:00' 'start' "${DUMP[@]}" 'quit'
    out="$sb.store.out"
    grep -q 'UNCOMMITTED' "$out" && bad "the uncommitted changes were read: $(grep -m2 'UNCOMMITTED' "$out")"
    grep -qF "quorvel.pst cannot be accessed. $PROTECTED" "$out" ||
      bad "the store's refusal does not say '$PROTECTED': $(said "$out" | head -3)"
    grep -q '^  \\\\Quorvel file ' "$out" && bad "the store is open"
    # The script's dumps of the store's folders find none, as it is not open.
    grep -v '^outlook-sim: .*: dump folder failed: ' "$out" >"$out.said"
    no_wrong "$out.said" "the start"
    files "$sb/$DATA_REL" >"$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || bad "the data folder changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
    ;;
  shm_EACCES)
    # The store's index refused (every write to it): Outlook cannot open the store, and the
    # repeated first run, which finds the store out of the profile, replaces nothing on a guess.
    files "$sb/$DATA_REL" >"$WORK/before"
    export QUORVEL_NOSPACE_UNDER="$(realpath -m "$sb/$DATA_REL")/quorvel.pst-shm" QUORVEL_NOSPACE_ERRNO=EACCES
    saved_asan="${ASAN_OPTIONS-}"
    export LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    run "$sb" repeat "${REPEAT[@]}"
    unset LD_PRELOAD QUORVEL_NOSPACE_UNDER QUORVEL_NOSPACE_ERRNO
    ASAN_OPTIONS="$saved_asan"
    out="$sb.repeat.out"
    line=$(message "$out" 'could not be installed')
    [[ -n $line ]] || bad "the repeated first run does not say why it installed nothing: $(said "$out" | head -3)"
    [[ -z $line ]] || grep -qF "$DENIED" <<<"$line" || bad "the message does not say '$DENIED': $line"
    while read -r l; do bad "the repeated first run: $l"; done < <(message "$out" 'backed up|put back' | head -2)
    # The script's dumps of the store's folders find none, as it is not open.
    grep -v '^outlook-sim: .*: dump folder failed: ' "$out" >"$out.said"
    no_wrong "$out.said" "the repeated first run"
    files "$sb/$DATA_REL" >"$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || bad "the data folder changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
    ;;
  wal_*)
    errno="${CASE#wal_}"
    case "$errno" in EROFS) cause="$PROTECTED" ;; EACCES) cause="$DENIED" ;; EFBIG) cause="$TOO_LARGE" ;; esac
    files "$sb/$DATA_REL" >"$WORK/before"
    # The preload refuses every write to that one file, the store's log.
    export QUORVEL_NOSPACE_UNDER="$(realpath -m "$sb/$DATA_REL")/quorvel.pst-wal" QUORVEL_NOSPACE_ERRNO="$errno"
    # A sanitized build's runtime must come first unless told that a preload stands before it.
    saved_asan="${ASAN_OPTIONS-}"
    export LD_PRELOAD="$NOSPACE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    store_case "$cause"
    unset LD_PRELOAD QUORVEL_NOSPACE_UNDER QUORVEL_NOSPACE_ERRNO
    ASAN_OPTIONS="$saved_asan"
    files "$sb/$DATA_REL" >"$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || bad "the data folder changed: $(diff "$WORK/before" "$WORK/after" | tr '\n' ' ')"
    ;;
  reports_ro)
    read_only "$sb/$REPORTS_REL"
    run "$sb" report 'clock 2026-12-14T09:30:00' 'start' 'ribbon mso_Quorvel_View_Reports' 'dump window frmReports' \
      'click frmReports.cmdOk' 'quit'
    out="$sb.report.out"
    grep -q '^  cboReport combobox "Time by Project", row 0 chosen, 5 rows$' "$out" ||
      bad "the dialog does not list the stored reports: $(grep ' cboReport ' "$out") $(said "$out" | head -3)"
    line=$(message "$out" 'could not be made|temp\.mdb|reports\.mdb')
    [[ -n $line ]] || bad "the report said nothing of its refused scratch tables: $(said "$out" | head -3)"
    [[ -z $line ]] || grep -qF "$PROTECTED" <<<"$line" || bad "the report's message does not say '$PROTECTED': $line"
    grep -q '^excel shows' "$out" && bad "a workbook was shown"
    no_wrong "$out" "the report"
    ;;
  profile_ro)
    sb="$WORK/fresh"
    cp -a "$WORK/base" "$sb"
    local_rel="c/Users/user/AppData/Local"
    read_only "$sb/$local_rel"
    run "$sb" first 'start' 'quit'
    out="$sb.first.out"
    grep -qF "Outlook.pst could not be created. $PROTECTED" "$out" ||
      bad "the start does not say that Outlook.pst could not be created for the cause '$PROTECTED': $(said "$out" | head -3)"
    line=$(said "$out" | grep -F 'unable to open database file' | head -1)
    [[ -z $line ]] || bad "the start says SQLite's words: $line"
    no_wrong "$out" "the start"
    records=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM temporaries").fetchone()[0])' "$sb/machine.db")
    [[ $records == 0 ]] || bad "the refused start left '$records' temporaries on record"
    umount "$sb/$local_rel" && MOUNTED=()
    run "$sb" again 'start' 'dump stores' 'quit'
    grep -q 'Outlook.pst' "$sb.again.out" || bad "the start with the folder writable made no Outlook.pst: $(said "$sb.again.out" | head -3)"
    ;;
  roaming_ro)
    sb="$WORK/fresh"
    cp -a "$WORK/base" "$sb"
    read_only "$sb/$ROAMING_REL"
    run "$sb" first 'clock 2026-12-14T09:30:00' 'answer OK' 'start' 'quit'
    out="$sb.first.out"
    line=$(message "$out" 'could not be installed')
    [[ -n $line ]] || bad "the first run does not say that the data file could not be installed: $(said "$out" | head -3)"
    [[ -z $line ]] || grep -qF "$PROTECTED" <<<"$line" || bad "the message does not say '$PROTECTED': $line"
    no_wrong "$out" "the first run"
    ;;
esac

(( failures == 0 )) || fail "$failures checks"
echo "$CASE: every refusal said with its cause"

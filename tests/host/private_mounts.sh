# Sourced by host tests whose cases mount file systems: private_mounts WHAT SCRIPT ARG... runs
# SCRIPT again with its arguments in a private mount namespace (once), so that its mounts are its
# own and end with it; without root or unshare(1) it says why the case is skipped (WHAT: what the
# case mounts) and ends with status 77, which ctest shows as a skipped test.
private_mounts() {
  local what="$1" script="$2"; shift 2
  [[ -n "${QUORVEL_PRIVATE_MOUNTS:-}" ]] && return 0
  if (( EUID != 0 )) || ! unshare -m true 2>/dev/null; then
    echo "SKIPPED: the case $CASE mounts $what in a private mount namespace (root and unshare -m needed)"
    exit 77
  fi
  QUORVEL_PRIVATE_MOUNTS=1 exec unshare -m "$script" "$@"
}

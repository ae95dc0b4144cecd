# Sourced by the set-up scripts: apt_run runs apt-get with the given
# arguments (output to stderr only on failure). When another package
# installation holds a package lock, it says so and waits for that
# installation to finish instead of failing with the package tool's error.
#
# apt-get's own lock timeout (DPkg::Lock::Timeout) covers only the dpkg
# locks: "apt-get update" fails at once on the package lists' lock
# (/var/lib/apt/lists/lock), and an install on the download cache's lock.
# So every lock error is retried here, every APT_RUN_STEP seconds (5) for
# at most APT_RUN_WAIT seconds (3600).
apt_run() {
  local err waited=0 said=0 step=${APT_RUN_STEP:-5} limit=${APT_RUN_WAIT:-3600}
  err=$(mktemp)
  while :; do
    if apt-get -o DPkg::Lock::Timeout=0 "$@" >/dev/null 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    if [ "$said" = 0 ]; then
      local holder
      holder=$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$err" | head -n1 || true)
      echo "setup: another package installation holds the package lock${holder:+ ($holder)}; waiting for it to finish ..." >&2
      said=1
    fi
    if [ "$waited" -ge "$limit" ]; then
      echo "setup: the package lock is still held after $waited seconds; giving up:" >&2
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    sleep "$step"
    waited=$((waited + step))
  done
}

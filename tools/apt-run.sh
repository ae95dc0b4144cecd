# Sourced by the set-up scripts: apt_run runs apt-get with the given
# arguments (output to stderr only on failure). When another package
# installation holds the package lock, it says so and waits for that
# installation to finish instead of failing with the package tool's error.
apt_run() {
  local err
  err=$(mktemp)
  if apt-get -o DPkg::Lock::Timeout=0 "$@" >/dev/null 2>"$err"; then
    rm -f "$err"
    return 0
  fi
  if grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$err"; then
    local holder
    holder=$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$err" | head -n1 || true)
    echo "setup: another package installation holds the package lock${holder:+ ($holder)}; waiting for it to finish ..." >&2
    rm -f "$err"
    apt-get -o DPkg::Lock::Timeout=3600 "$@" >/dev/null
    return
  fi
  cat "$err" >&2
  rm -f "$err"
  return 1
}

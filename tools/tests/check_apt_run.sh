#!/bin/bash
# apt_run (tools/apt-run.sh) against a stand-in apt-get on PATH that answers
# with the package tool's own lock errors (the texts apt 2.6 prints when
# another process holds the package lists' lock during "update"):
#   1. a held lock is waited for, with one message naming the holder, and
#      the command runs with its arguments once the lock is free;
#   2. any other error fails at once and shows apt-get's error;
#   3. a lock that stays held fails after the time allowed.
#   check_apt_run.sh SOURCE_DIR WORK_DIR
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/bash
# Fails with MODE's error while the count of calls is below FAILS.
n=$(( $(cat "$APT_STAND_IN/calls" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$APT_STAND_IN/calls"
echo "$*" >>"$APT_STAND_IN/args"
if [ "$n" -le "$FAILS" ]; then
  case "$MODE" in
    lock)
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2 ;;
    other)
      echo "E: Unable to locate package no-such-package" >&2 ;;
  esac
  exit 100
fi
exit 0
STAND_IN
chmod +x "$work/bin/apt-get"
source "$src/tools/apt-run.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }

run_case() {  # run_case NAME MODE FAILS [env...]; sets rc, out, calls
  local name=$1 mode=$2 fails=$3
  shift 3
  mkdir -p "$work/$name"
  out=$(env PATH="$work/bin:$PATH" APT_STAND_IN="$work/$name" MODE="$mode" FAILS="$fails" APT_RUN_STEP=1 "$@" \
    bash -c 'source "$0"; apt_run update -q' "$src/tools/apt-run.sh" 2>&1)
  rc=$?
  calls=$(cat "$work/$name/calls")
}

run_case waits lock 2
[ "$rc" = 0 ] || fail "a lock held for two tries: exit $rc: $out"
[ "$calls" = 3 ] || fail "a lock held for two tries: $calls calls to apt-get, expected 3"
[ "$(grep -c 'another package installation holds the package lock (held by process 4242 (apt-get))' <<<"$out")" = 1 ] ||
  fail "the waiting message is not said once with its holder: $out"
grep -q 'Could not get lock' <<<"$out" && fail "the package tool's raw lock error was shown: $out"
[ "$(tail -n1 "$work/waits/args")" = "-o DPkg::Lock::Timeout=0 update -q" ] ||
  fail "apt-get got: $(tail -n1 "$work/waits/args")"

run_case other other 1
[ "$rc" = 1 ] || fail "another error: exit $rc"
[ "$calls" = 1 ] || fail "another error was retried ($calls calls)"
grep -q 'Unable to locate package no-such-package' <<<"$out" || fail "another error is not shown: $out"

run_case stuck lock 1000 APT_RUN_WAIT=2
[ "$rc" = 1 ] || fail "a lock that stays held: exit $rc"
[ "$calls" = 3 ] || fail "a lock that stays held: $calls calls in 2 seconds, expected 3"
grep -q 'still held after 2 seconds' <<<"$out" || fail "giving up is not said: $out"

[ $status = 0 ] && echo "apt_run waits for held package locks"
exit $status

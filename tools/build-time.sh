#!/usr/bin/env bash
# Times a clean build the way CI sees it: a fresh clone of the committed tree,
# no compiler cache, limited to two cores. Prints one line each for configure,
# build (both architectures) and tests, then the size of the tree measured.
#
#   tools/build-time.sh [--cores N] [--rev REV] [--keep]
#
# --cores N  cores to use (default 2); --rev REV times that commit instead of
# HEAD (the script itself stays this one); --keep leaves the clone for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cores=2
keep=0
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --rev) rev=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--cores N] [--rev REV] [--keep]" >&2; exit 2 ;;
  esac
done

tools/setup-deps.sh
work=$(mktemp -d /tmp/wx-build-time.XXXXXX)
[ "$keep" = 1 ] || trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks "$root" "$work/clone"
cd "$work/clone"
git checkout -q "$rev"
# An older commit may lack the helpers this script uses; take them from here.
cp "$root/tools/wx-env.sh" tools/wx-env.sh 2>/dev/null || true

export CCACHE_DISABLE=1
# The first N cores of this machine; every step runs inside them.
cpus="0-$((cores - 1))"
pin=(taskset -c "$cpus")

source tools/wx-env.sh
source tools/wine/wineenv.sh
arch=$(wx_test_arch)

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

t0=$(now)
# Both architectures, as ./test.sh builds them: the tested one with its tests,
# the other one's product only.
other=i686
[ "$arch" = i686 ] && other=x86_64
wx_configure "$arch" "build/$arch"
wx_configure "$other" "build/$other" -DWX_BUILD_TESTS=OFF
t1=$(now)
"${pin[@]}" cmake --build "build/$arch" -j "$cores" >"$work/build-$arch.log" 2>&1 ||
  { tail -40 "$work/build-$arch.log"; exit 1; }
"${pin[@]}" cmake --build "build/$other" -j "$cores" >"$work/build-$other.log" 2>&1 ||
  { tail -40 "$work/build-$other.log"; exit 1; }
t2=$(now)
wx_wine_env "$arch" "$PWD/build/$arch/wineprefix"
tools/wine/wineprefix.sh "$arch" "$WINEPREFIX" >/dev/null
rc=0
"${pin[@]}" ctest --test-dir "build/$arch" -j "$cores" --timeout 900 >"$work/tests.log" 2>&1 || rc=$?
wx_wine_server_down
t3=$(now)

lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
echo "configure: $(secs "$t0" "$t1") s"
echo "build:     $(secs "$t1" "$t2") s ($arch with tests, $other product, $cores cores, no cache)"
echo "tests:     $(secs "$t2" "$t3") s ($(grep -E 'tests passed|tests failed' "$work/tests.log" | tail -1))"
echo "tree:      $lines lines of C++ ($(git ls-files '*.cpp' | wc -l) .cpp files)"
[ "$rc" = 0 ] || { grep -A30 'The following tests FAILED' "$work/tests.log" || true; exit "$rc"; }

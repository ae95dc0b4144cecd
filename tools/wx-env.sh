# Sourced by run.sh and test.sh: which architecture the tests run in, and the build folders.
# The shipped product is 32-bit (i686). Where this host cannot execute 32-bit code
# (no IA-32 compatibility mode), Wine cannot run 32-bit programs, so the tests run
# a 64-bit build of the same sources instead and the 32-bit build is compile-only.
wx_can_run_32bit() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
wx_test_arch() {
  if [ -n "${WX_TEST_ARCH:-}" ]; then echo "$WX_TEST_ARCH"
  elif wx_can_run_32bit; then echo i686
  else echo x86_64
  fi
}
wx_configure() {   # wx_configure ARCH BUILD_DIR [cmake args...]
  local arch=$1 dir=$2; shift 2
  local launcher=()
  # The compiler cache sees paths relative to the checkout, so clones in
  # other folders share its entries.
  if command -v ccache >/dev/null; then
    local cc="env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
    launcher=("-DCMAKE_C_COMPILER_LAUNCHER=$cc" "-DCMAKE_CXX_COMPILER_LAUNCHER=$cc")
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake \
      -DWX_ARCH="$arch" "${launcher[@]}" "$@" >/dev/null
  fi
}

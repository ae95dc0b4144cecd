# Cross toolchain: mingw-w64 with the posix thread model.
# WX_ARCH selects the Windows target: i686 (the shipped 32-bit product) or
# x86_64 (used to run the tests where the host cannot execute 32-bit code).
if(NOT DEFINED WX_ARCH)
  set(WX_ARCH "$ENV{WX_ARCH}")
endif()
if(NOT WX_ARCH)
  set(WX_ARCH i686)
endif()
set(WX_ARCH "${WX_ARCH}" CACHE STRING "Windows target architecture (i686 or x86_64)")

set(CMAKE_SYSTEM_NAME Windows)
if(WX_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()
set(_wx_triple ${WX_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER   ${_wx_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_wx_triple}-g++-posix)
set(CMAKE_RC_COMPILER  ${_wx_triple}-windres)
set(CMAKE_DLLTOOL      ${_wx_triple}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${_wx_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# How each program and DLL links the GCC runtime is decided per target at the
# end of the root CMakeLists.txt (wx_link_runtimes).

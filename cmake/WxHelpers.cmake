# Helpers shared by every module's CMakeLists.

# Adds a source folder when it exists and WX_MODULES is empty or names it.
function(wx_subdir dir)
  # The glob makes an existing build folder configure again when the folder's
  # CMakeLists.txt appears later.
  file(GLOB _wx_probe CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
  if(NOT _wx_probe)
    return()
  endif()
  if(WX_MODULES)
    list(FIND WX_MODULES ${dir} _i)
    if(_i EQUAL -1)
      return()
    endif()
  endif()
  add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/m/${dir})
endfunction()

# wx_add_gtest(<name> SOURCES ... [LIBS ...] [ENV VAR=value ...] [ARGS ...])
# One GoogleTest executable, registered with CTest as a single test that runs
# as one Wine process. ENV entries go into the test's environment; WX_LANG
# (for example WX_LANG=ja_JP.UTF-8) selects the process's ANSI code page.
function(wx_add_gtest name)
  if(NOT WX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV;ARGS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main ${A_LIBS})
  wx_use_test_pch(${name})
  wx_add_test_run(${name} ${name} ENV ${A_ENV} ARGS ${A_ARGS})
endfunction()

# wx_add_test_run(<test name> <executable target> [ENV ...] [ARGS ...])
# Registers one more run of an existing test executable, e.g. the same tests
# under another code page: wx_add_test_run(fw_cp932 framework_tests ENV WX_LANG=ja_JP.UTF-8
#                                         ARGS --gtest_filter=Cp932*)
function(wx_add_test_run testname target)
  if(NOT WX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "ENV;ARGS" ${ARGN})
  add_test(NAME ${testname} COMMAND ${target} ${A_ARGS}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${testname} PROPERTIES TIMEOUT 600 ENVIRONMENT "${A_ENV}")
endfunction()

# wx_def_exports(<target> <def file>)
# Exports bound by name are undecorated: the .def lists the decorated stdcall
# names (Name@N on i686) and --kill-at strips the decoration. On x86_64 there
# is no decoration, so the @N suffixes are removed from a generated copy.
function(wx_def_exports target deffile)
  set(_def ${CMAKE_CURRENT_SOURCE_DIR}/${deffile})
  if(WX_ARCH STREQUAL "x86_64")
    file(READ ${_def} _text)
    string(REGEX REPLACE "([A-Za-z0-9_?$])@[0-9]+" "\\1" _text "${_text}")
    get_filename_component(_n ${deffile} NAME)
    set(_gen ${CMAKE_CURRENT_BINARY_DIR}/${_n})
    file(WRITE ${_gen}.tmp "${_text}")
    configure_file(${_gen}.tmp ${_gen} COPYONLY)
    set(_def ${_gen})
  endif()
  target_sources(${target} PRIVATE ${_def})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${deffile})
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  # The import library must map the decorated names our callers see onto the
  # undecorated exports (the linker's own --out-implib loses the decoration).
  if(WX_ARCH STREQUAL "i686")
    set(_implib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${target}.dll.a)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${_def} -l ${_implib}
      VERBATIM)
  endif()
endfunction()

# True in <out> when <target> links the shared framework, directly or through
# static libraries.
function(_wx_uses_framework target out)
  set(${out} FALSE PARENT_SCOPE)
  set(_todo ${target})
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(_t STREQUAL "framework")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    get_target_property(_ilibs ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(_l IN LISTS _libs _ilibs)
      if(_l AND NOT _l MATCHES "NOTFOUND$" AND TARGET ${_l})
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
endfunction()

function(_wx_collect_targets dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s IN LISTS _subs)
    _wx_collect_targets(${_s} _more)
    list(APPEND _t ${_more})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# Every program and DLL links the GCC runtime statically, so it needs only
# Windows system DLLs and our own DLLs. One exception, on i686 only: there the
# GCC unwinder works from tables each module registers with its own copy of
# the runtime, so an exception thrown inside WxFramework.dll could not unwind
# through a program's frames. Modules built on the framework DLL therefore
# share one unwinder, libgcc_s_dw2-1.dll (with libwinpthread-1.dll, which it
# needs), shipped beside them. On x86_64 unwinding uses the system's tables
# and everything stays static.
function(wx_link_runtimes)
  _wx_collect_targets(${CMAKE_SOURCE_DIR} _all)
  set(_shared_gcc FALSE)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    _wx_uses_framework(${_t} _fw)
    if(WX_ARCH STREQUAL "i686" AND _fw)
      target_link_options(${_t} PRIVATE -static-libstdc++ -shared-libgcc)
      set(_shared_gcc TRUE)
    else()
      target_link_options(${_t} PRIVATE -static)
    endif()
  endforeach()
  if(_shared_gcc)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                    OUTPUT_VARIABLE _gcc_s OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(COPY ${_gcc_s} ${CMAKE_FIND_ROOT_PATH}/lib/libwinpthread-1.dll
         DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
endfunction()

# wx_layer_check(<target> FORBIDDEN <folder>... SOURCES <file>...)
# The target's build fails when one of the files includes a header from one
# of the folders (paths relative to the source root, as includes are written).
function(wx_layer_check target)
  cmake_parse_arguments(A "" "" "FORBIDDEN;SOURCES" ${ARGN})
  if(NOT A_FORBIDDEN)
    return()
  endif()
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_sources.txt)
  string(REPLACE ";" "\n" _text "${A_SOURCES}")
  file(WRITE ${_list}.tmp "${_text}\n")
  configure_file(${_list}.tmp ${_list} COPYONLY)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_check.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${_list} "-DFORBIDDEN=${A_FORBIDDEN}" -DROOT=${CMAKE_SOURCE_DIR}
            -DSTAMP=${_stamp} -P ${CMAKE_SOURCE_DIR}/cmake/WxLayerCheck.cmake
    DEPENDS ${A_SOURCES} ${_list} ${CMAKE_SOURCE_DIR}/cmake/WxLayerCheck.cmake
    COMMENT "Checking that ${target} includes nothing of a higher layer"
    VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()

# Precompiled headers. Targets built on the shared framework reuse one
# precompiled framework.h; test executables reuse one that adds GoogleTest.
# A target reusing a header must be compiled with the same flags and
# definitions as the one that made it; both hosts are made with those of an
# ordinary framework user.
# WX_PCH=OFF builds without them: a precompiled header is not reproducible
# byte for byte, so a compiler cache cannot reuse objects built on one across
# build folders; without them a warm cache serves every clone.
option(WX_PCH "Precompile the framework and GoogleTest headers" ON)

function(_wx_pch_host name)
  if(TARGET ${name})
    return()
  endif()
  set(_src ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Host of a precompiled header.\n")
  endif()
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${_src})
  if(name MATCHES "tests$")
    target_compile_options(${name} PRIVATE ${WX_TEST_OPT})
  endif()
  set(_fw ${CMAKE_SOURCE_DIR}/platform/framework/include/framework.h)
  set(_std <windows.h> <string> <vector> <map> <memory> <algorithm>)
  if(name STREQUAL "wx_pch_framework")
    target_link_libraries(${name} PUBLIC framework)
    target_precompile_headers(${name} PRIVATE ${_fw})
  elseif(name STREQUAL "wx_pch_fwtests")
    target_link_libraries(${name} PUBLIC framework GTest::gmock GTest::gtest)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${_fw})
  else()
    target_link_libraries(${name} PUBLIC GTest::gmock GTest::gtest)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${_std})
  endif()
endfunction()

# Framework users' libraries and programs.
function(wx_use_framework_pch target)
  if(NOT WX_PCH)
    return()
  endif()
  _wx_pch_host(wx_pch_framework)
  target_precompile_headers(${target} REUSE_FROM wx_pch_framework)
endfunction()

# Test executables and test helpers: GoogleTest, with the framework when the
# target links it. Test code is compiled without optimisation: most of its
# compile time is GoogleTest's templates, and the code under test keeps the
# product's flags.
set(WX_TEST_OPT -O0)
function(wx_use_test_pch target)
  if(NOT WX_BUILD_TESTS)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${WX_TEST_OPT})
  if(NOT WX_PCH)
    return()
  endif()
  _wx_uses_framework(${target} _fw)
  if(_fw)
    set(_host wx_pch_fwtests)
  else()
    set(_host wx_pch_tests)
  endif()
  _wx_pch_host(${_host})
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()

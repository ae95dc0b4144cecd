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

# wx_test_reads(<reader test>... FROM <producer test>...)
# The readers check files the producers write: each producer becomes the
# setup of a fixture the readers require, so that a reader waits for its
# producers also in a run of its own (ctest -R) and does not run at all
# when they failed, instead of reading files that are missing, stale or
# half written. A producer of another folder declares its fixture there.
function(wx_test_reads)
  cmake_parse_arguments(A "" "" "FROM" ${ARGN})
  foreach(producer ${A_FROM})
    if(TEST ${producer})
      get_property(_setup TEST ${producer} PROPERTY FIXTURES_SETUP)
      if(NOT "${producer}_output" IN_LIST _setup)
        set_property(TEST ${producer} APPEND PROPERTY FIXTURES_SETUP ${producer}_output)
      endif()
    endif()
    foreach(reader ${A_UNPARSED_ARGUMENTS})
      if(TEST ${reader})
        set_property(TEST ${reader} APPEND PROPERTY FIXTURES_REQUIRED ${producer}_output)
      endif()
    endforeach()
  endforeach()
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
  # A run under another locale makes Wine rewrite the prefix's locale
  # settings as it starts: it takes turns with the programs that read them
  # (see wx_prefix_settings_tests).
  if(A_ENV MATCHES "WX_LANG=")
    set_property(TEST ${testname} APPEND PROPERTY RESOURCE_LOCK wine_prefix_settings)
  endif()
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
    # The import library the callers link, whatever the target's output name.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${_def} -l $<TARGET_LINKER_FILE:${target}>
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
# needs), shipped beside them. A module that throws and catches exceptions
# of its own and is loaded into such a program needs the shared unwinder too
# (target property WX_SHARED_UNWINDER): its start-up code registers its
# tables with the shared unwinder once that is loaded, so its own static copy
# would find none and end the process on its first throw. On x86_64
# unwinding uses the system's tables and everything stays static.
function(wx_link_runtimes)
  _wx_collect_targets(${CMAKE_SOURCE_DIR} _all)
  set(_shared_gcc FALSE)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    _wx_uses_framework(${_t} _fw)
    get_target_property(_unwinder ${_t} WX_SHARED_UNWINDER)
    if(WX_ARCH STREQUAL "i686" AND (_fw OR _unwinder))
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
# precompiled framework.h; test executables reuse one that adds GoogleTest
# and, ahead of windows.h, winsock2.h (the tests that talk to the printer
# peer over sockets need it first).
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
    target_precompile_headers(${name} PRIVATE <winsock2.h> <gtest/gtest.h> <gmock/gmock.h> ${_fw})
  else()
    target_link_libraries(${name} PUBLIC GTest::gmock GTest::gtest)
    target_precompile_headers(${name} PRIVATE <winsock2.h> <gtest/gtest.h> <gmock/gmock.h> ${_std})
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

# wx_add_layers(<prefix> NAME <target prefix>)
# Builds a module as layers that depend only downward. The caller sets
# <prefix>_LAYERS (lowest first), <prefix>_LAYER_<layer> (the layer's folders
# below the module's folder), optionally <prefix>_LAYER_LIBS_<layer> (outside
# libraries it links), <prefix>_SYSTEM_LIBS and <prefix>_PROGRAM_SOURCES
# (files of the program itself, left out of the layers). Each layer becomes
# the static library <name>_<layer> linking the one below, with the test
# executable <name>_<layer>_tests made of the layer's tests/ folders; test
# helpers named *Support.cpp, *Fixture.cpp or *Environment.cpp form an object
# library that higher layers' tests link too. Suites named Cp932* run only in
# a second run under code page 932; suites named *Child are started by other
# tests as a second process and are left out of the program's own run. A layer whose sources include a
# header of a higher layer's folder fails to build (cmake/WxLayerCheck.cmake);
# one that calls a higher layer fails to link in its test executable.
function(wx_add_layers prefix)
  cmake_parse_arguments(A "" "NAME" "" ${ARGN})
  set(_name ${A_NAME})
  file(RELATIVE_PATH _mod ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # Every folder of the module belongs to one layer.
  file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_d IN LISTS _dirs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_d})
      set(_found FALSE)
      foreach(_l IN LISTS ${prefix}_LAYERS)
        if(_d IN_LIST ${prefix}_LAYER_${_l})
          set(_found TRUE)
        endif()
      endforeach()
      if(NOT _found)
        message(FATAL_ERROR "${_mod}/${_d}/ belongs to no layer: add it to a layer in ${_mod}/CMakeLists.txt")
      endif()
    endif()
  endforeach()

  set(_below "")            # layers already made, lowest first
  set(_below_support "")    # their test-support object libraries
  set(_prev_lib "")
  foreach(_l IN LISTS ${prefix}_LAYERS)
    set(_srcs "")
    set(_tests "")
    set(_support "")
    foreach(_d IN LISTS ${prefix}_LAYER_${_l})
      set(_root ${CMAKE_CURRENT_SOURCE_DIR}/${_d})
      file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${_root}/*.cpp ${_root}/*.h)
      list(FILTER _s EXCLUDE REGEX "/tests/")
      foreach(_x IN LISTS ${prefix}_PROGRAM_SOURCES)
        list(FILTER _s EXCLUDE REGEX "/${_x}$")
      endforeach()
      list(APPEND _srcs ${_s})
      file(GLOB_RECURSE _t CONFIGURE_DEPENDS ${_root}/*.cpp ${_root}/*.rc)
      list(FILTER _t INCLUDE REGEX "/tests/[^/]*\\.(cpp|rc)$")
      # Test helpers that higher layers' tests use as well: fixtures, support
      # code and the test environment.
      set(_sup ${_t})
      list(FILTER _sup INCLUDE REGEX "/tests/[^/]*(Support|Fixture|Environment)\\.cpp$")
      list(FILTER _t EXCLUDE REGEX "/tests/[^/]*(Support|Fixture|Environment)\\.cpp$")
      list(APPEND _tests ${_t})
      list(APPEND _support ${_sup})
    endforeach()

    set(_cpp ${_srcs})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    if(NOT _cpp)
      continue()
    endif()

    # The folders of the layers above this one: none of their headers may be
    # included here.
    set(_above "")
    set(_seen FALSE)
    foreach(_o IN LISTS ${prefix}_LAYERS)
      if(_seen)
        foreach(_d IN LISTS ${prefix}_LAYER_${_o})
          list(APPEND _above ${_mod}/${_d})
        endforeach()
      endif()
      if(_o STREQUAL _l)
        set(_seen TRUE)
      endif()
    endforeach()

    set(_lib ${_name}_${_l})
    add_library(${_lib} STATIC ${_srcs})
    target_link_libraries(${_lib} PUBLIC framework ${${prefix}_SYSTEM_LIBS} ${_prev_lib})
    foreach(_x IN LISTS ${prefix}_LAYER_LIBS_${_l})
      if(TARGET ${_x})
        target_link_libraries(${_lib} PUBLIC ${_x})
      endif()
    endforeach()
    wx_use_framework_pch(${_lib})
    set_target_properties(${_lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    wx_layer_check(${_lib} FORBIDDEN ${_above} SOURCES ${_srcs} ${_tests} ${_support})
    set(_prev_lib ${_lib})

    if(_support AND WX_BUILD_TESTS)
      add_library(${_lib}_testsupport OBJECT ${_support})
      target_link_libraries(${_lib}_testsupport PUBLIC ${_lib} GTest::gtest ${_below_support})
      wx_use_test_pch(${_lib}_testsupport)
      list(APPEND _below_support ${_lib}_testsupport)
    endif()

    if(_tests)
      set(_exe ${_lib}_tests)
      wx_add_gtest(${_exe} SOURCES ${_tests} LIBS ${_lib} ${_below_support}
                   ENV WX_MSGBOX_AUTO=1 ARGS --gtest_filter=-Cp932*:*Child.*)
      if(TARGET ${_exe})
        if(TARGET wxres42)
          add_dependencies(${_exe} wxres42)
        endif()
        # Tests named Cp932* run once more, under code page 932. Both runs use
        # the program's own test profile keys, which every profile test clears:
        # they must not overlap.
        set(_cp932 FALSE)
        foreach(_f IN LISTS _tests)
          if(_f MATCHES "\\.cpp$")
            file(STRINGS ${_f} _hits REGEX "TEST(_F)?\\(Cp932")
            if(_hits)
              set(_cp932 TRUE)
            endif()
          endif()
        endforeach()
        if(_cp932)
          wx_add_test_run(${_exe}_cp932 ${_exe} ENV WX_MSGBOX_AUTO=1 WX_LANG=ja_JP.UTF-8
                          ARGS --gtest_filter=Cp932*)
          set_property(TEST ${_exe} ${_exe}_cp932 APPEND PROPERTY RESOURCE_LOCK ${_exe}_profile)
        endif()
      endif()
    endif()
    list(APPEND _below ${_l})
  endforeach()
endfunction()

# wx_prefix_settings_tests(<test>...)
# Test programs that change machine-wide settings of the build's one Wine
# prefix take turns: its printers, printer driver keys and default printer,
# and the suite's own registry keys (the library's folders, the editor's
# settings). One of them changing these under another made that one's
# printer records, jobs and questions come out wrong. Names without such a
# test are skipped.
function(wx_prefix_settings_tests)
  foreach(_t IN LISTS ARGN)
    if(TEST ${_t})
      set_property(TEST ${_t} APPEND PROPERTY RESOURCE_LOCK wine_prefix_settings)
    endif()
  endforeach()
endfunction()

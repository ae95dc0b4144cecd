# Helpers shared by every module's CMakeLists.

# Adds a source folder when it exists and WX_MODULES is empty or names it.
function(wx_subdir dir)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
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
    string(REGEX REPLACE "@[0-9]+" "" _text "${_text}")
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

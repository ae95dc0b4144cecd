# Template and message-list conversion: profile reader, character encoding,
# fonts, object writers and the CSV field-name reader. Included at the end of
# this folder's CMakeLists.txt.
target_sources(xlatcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CharEncoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OlderEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OlderConvert.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OlderTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrinterFonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateProfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileSnapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CsvFieldReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateObjects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateBarcodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Template5130.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlatConvertTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlatMessageList.cpp)

# The CSV reader is a text file of the framework; its static build keeps the
# converter DLL self-contained (no framework object crosses its boundary).
if(NOT TARGET framework_static)
  message(FATAL_ERROR "xlat links the framework's static build: add platform/framework to WX_MODULES")
endif()
target_link_libraries(xlatcore PUBLIC framework_static)

if(TARGET xlat_tests)
  target_sources(xlat_tests PRIVATE
      ${CMAKE_CURRENT_LIST_DIR}/tests/CharEncoderTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/OlderEncodingTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/PrinterFontsTest.cpp)

  # The expected code page 932 / JIS X 0208 table, written by Python's own
  # codecs before the encoder tests compare every byte pair against it. The
  # tests run under code page 1252 and under 932: the codes must not differ.
  set(_sjis_table ${CMAKE_BINARY_DIR}/bin/sjis_expected.bin)
  add_test(NAME xlat_sjis_table
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/sjis_expected.py ${_sjis_table})
  set_tests_properties(xlat_sjis_table PROPERTIES FIXTURES_SETUP xlat_sjis)
  # The full-width forms of single bytes, from Unicode, for the older
  # families' encoders.
  set(_fw_table ${CMAKE_BINARY_DIR}/bin/fullwidth_expected.bin)
  add_test(NAME xlat_fullwidth_table
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/fullwidth_expected.py ${_fw_table})
  set_tests_properties(xlat_fullwidth_table PROPERTIES FIXTURES_SETUP xlat_sjis)
  foreach(_cp 1252 932)
    set(_env XLAT_SJIS_TABLE=Z:${_sjis_table} XLAT_FULLWIDTH_TABLE=Z:${_fw_table} XLAT_EXPECT_ACP=${_cp})
    if(_cp EQUAL 932)
      list(APPEND _env WX_LANG=ja_JP.UTF-8)
    endif()
    wx_add_test_run(xlat_charenc_cp${_cp} xlat_tests ENV ${_env}
                    ARGS --gtest_filter=CharEncoder*:PrinterFont*)
    set_tests_properties(xlat_charenc_cp${_cp} PROPERTIES FIXTURES_REQUIRED xlat_sjis)
  endforeach()
endif()

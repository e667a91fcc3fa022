# covreport_stage(<stage> [USES <folders>...] [LINKS <targets>...] [EXTRA_SOURCES <files>...]
#                 [EXCLUDE <files>...])
#
# One folder of src/: every x.cpp goes into the library covreport_<stage> and every x_test.cpp
# into the test binary <stage>_tests, picked up by name, so adding a unit is adding its files.
# Tests of what only one system has (umask, resource limits) are named x_posix_test.cpp or
# x_windows_test.cpp and built on that system alone; tests that read reports back with QPDF
# are built on Linux alone, linked with it. EXCLUDE leaves out sources and tests.
#
# The stage's code and tests see only the folders of src/ it USES besides its own: headers
# are included as "<folder>/x.h" through a folder of links made for the stage, so an include
# of a folder the stage does not use (a stage above it) fails to build.
function(covreport_stage stage)
  cmake_parse_arguments(STAGE "" "" "USES;LINKS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB other_system_tests CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*_${COVREPORT_OTHER_SYSTEM}_test.cpp)
  list(REMOVE_ITEM sources ${tests} ${STAGE_EXCLUDE})
  if(other_system_tests OR STAGE_EXCLUDE)
    list(REMOVE_ITEM tests ${other_system_tests} ${STAGE_EXCLUDE})
  endif()
  # Tests that read a report back with QPDF, which only the tests link: the Windows build, whose
  # reports are compared with the Linux build's byte for byte, is built without QPDF and leaves
  # them out.
  set(reading_back)
  foreach(test ${tests})
    file(STRINGS ${test} includes REGEX "#include [<\"](qpdf/|pdf/pdf_readback_test_util\\.h)")
    if(includes)
      list(APPEND reading_back ${test})
    endif()
  endforeach()
  if(WIN32 AND reading_back)
    list(REMOVE_ITEM tests ${reading_back})
  endif()

  set(visible ${PROJECT_BINARY_DIR}/stage-includes/${stage})
  file(REMOVE_RECURSE ${visible})
  file(MAKE_DIRECTORY ${visible})
  foreach(folder ${stage} ${STAGE_USES})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${visible}/${folder} SYMBOLIC)
  endforeach()

  add_library(covreport_${stage} STATIC ${sources} ${STAGE_EXTRA_SOURCES})
  target_include_directories(covreport_${stage} PUBLIC ${visible})
  target_link_libraries(covreport_${stage} PUBLIC ${STAGE_LINKS})

  if(tests)
    add_executable(${stage}_tests ${tests})
    target_link_libraries(${stage}_tests PRIVATE covreport_${stage} covreport_test_support
                          GTest::gtest_main)
    if(reading_back AND NOT WIN32)
      target_link_libraries(${stage}_tests PRIVATE qpdf::libqpdf)
    endif()
    # The shared test helpers are included as "support/x.h".
    target_include_directories(${stage}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${stage}_tests DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

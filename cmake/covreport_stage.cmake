# covreport_stage(<stage> [LINKS <targets>...] [EXTRA_SOURCES <files>...] [EXCLUDE <files>...])
#
# One stage folder: every x.cpp goes into the library covreport_<stage> and every x_test.cpp
# into the test binary <stage>_tests, picked up by name, so adding a unit is adding its files.
function(covreport_stage stage)
  cmake_parse_arguments(STAGE "" "" "LINKS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(REMOVE_ITEM sources ${tests} ${STAGE_EXCLUDE})

  add_library(covreport_${stage} STATIC ${sources} ${STAGE_EXTRA_SOURCES})
  target_include_directories(covreport_${stage} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(covreport_${stage} PUBLIC ${STAGE_LINKS})

  add_executable(${stage}_tests ${tests})
  target_link_libraries(${stage}_tests PRIVATE covreport_${stage} GTest::gtest_main)
  gtest_discover_tests(${stage}_tests DISCOVERY_TIMEOUT 60)
endfunction()

# What `cmake --install` puts under the prefix on Linux: the executable, its manual page, and
# the README, the changelog and the copyright notice under share/doc/covreport/. Tests, the
# coverage-tool stand-in and the benchmarks stay in the build folder. The Windows build has its
# own archive (scripts/package-windows.sh) and installs nothing.
include(GNUInstallDirs)

install(TARGETS covreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page covreport(1) is kept as scdoc source and made with Debian's scdoc when the
# build machine has it; without it covreport still builds, and the page is neither made nor
# installed. scdoc dates the page by SOURCE_DATE_EPOCH where it is set, or else by the day it
# runs.
find_program(SCDOC scdoc)
if(SCDOC)
  set(COVREPORT_MANUAL_PAGE ${PROJECT_BINARY_DIR}/covreport.1)
  add_custom_command(
    OUTPUT ${COVREPORT_MANUAL_PAGE}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/covreport.1.scd
            -DPAGE=${COVREPORT_MANUAL_PAGE} -P ${PROJECT_SOURCE_DIR}/cmake/scdoc_page.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/covreport.1.scd ${PROJECT_SOURCE_DIR}/cmake/scdoc_page.cmake
    COMMENT "Making the manual page covreport.1")
  add_custom_target(manual_page ALL DEPENDS ${COVREPORT_MANUAL_PAGE})
  install(FILES ${COVREPORT_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: the manual page covreport.1 is neither made nor installed")
endif()

# covreport links its libraries dynamically, so their licences are those of the system's own
# packages, kept beside them (on Debian /usr/share/doc/PACKAGE/copyright): the notice installed
# here is covreport's and names those packages, rather than copying texts that would go stale.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
              ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The fonts --embed-font draws with are not installed here: covreport finds them where
# Debian's fonts-noto-cjk and fonts-noto-core put them (src/run/font_files.h), which the
# package depends on (scripts/package-debian.sh).

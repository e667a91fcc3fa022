# Cross-builds for Windows x64 with Debian's mingw-w64 (posix threads, msvcrt), for covreport and
# for the dependencies that scripts/build-windows-deps.sh builds. Set, as cache variables (-D) or
# in the environment:
#   COVREPORT_WINDOWS_DEPS  the prefix holding the dependencies built for Windows (the last line
#                           printed by scripts/build-windows-deps.sh); may be absent while the
#                           dependencies themselves are being built into it
#   MINGW_SYSROOT           the target's headers and libraries; found from the mingw-w64-x86-64-dev
#                           package when not set
#   WINE64                  the Wine loader that runs the .exe files; found from the wine64 package
#                           when not set (it is not on PATH)
# Everything is linked statically, so the executables need no DLL beside them, under Wine or on
# a Windows machine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The gcc wrappers of the target's ar and ranlib, named outright rather than left to CMake's
# guess from the compiler's name.
find_program(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix REQUIRED)
find_program(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix REQUIRED)

# CMake reads this file again in each try_compile project, where neither the cache nor the
# command line is seen: the settings travel through the environment.
foreach(setting COVREPORT_WINDOWS_DEPS MINGW_SYSROOT WINE64)
  if(NOT DEFINED ${setting} AND DEFINED ENV{${setting}})
    set(${setting} "$ENV{${setting}}")
  endif()
  if(DEFINED ${setting})
    set(ENV{${setting}} "${${setting}}")
  endif()
endforeach()

# Reads `dpkg -L <package>` and stores in <out> the first listed path matching <regex>, with the
# part matched by the regular expression's group 1 kept; empty when the package is missing.
function(_covreport_package_path out package regex)
  execute_process(COMMAND dpkg -L ${package} OUTPUT_VARIABLE listing ERROR_QUIET
                  RESULT_VARIABLE status)
  set(found "")
  if(status EQUAL 0)
    string(REPLACE "\n" ";" paths "${listing}")
    foreach(path IN LISTS paths)
      if(path MATCHES "${regex}" AND EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
        set(found "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT MINGW_SYSROOT)
  _covreport_package_path(MINGW_SYSROOT mingw-w64-x86-64-dev "^(/.*)/include/windows\\.h$")
  if(NOT MINGW_SYSROOT)
    message(FATAL_ERROR "mingw-w64-x86-64-dev is not installed; or set MINGW_SYSROOT")
  endif()
  set(ENV{MINGW_SYSROOT} "${MINGW_SYSROOT}")
endif()

set(CMAKE_FIND_ROOT_PATH ${MINGW_SYSROOT} ${COVREPORT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the target's .pc files only, never the build machine's.
if(COVREPORT_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${COVREPORT_WINDOWS_DEPS}/lib/pkgconfig:${MINGW_SYSROOT}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "${MINGW_SYSROOT}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")

# -static and not only -static-libgcc -static-libstdc++: otherwise zlib1.dll and
# libwinpthread-1.dll are still needed, and a test missing a DLL fails under Wine without a word.
# QPDF's installed target names z and jpeg without a folder, so the linker is told where
# the dependencies' libraries are.
set(_covreport_link_flags "-static")
if(COVREPORT_WINDOWS_DEPS)
  string(APPEND _covreport_link_flags " -L${COVREPORT_WINDOWS_DEPS}/lib")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_covreport_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_covreport_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_covreport_link_flags}")

# ctest and gtest_discover_tests run the .exe files through Wine; WINEPREFIX and WINEDEBUG are
# taken from the environment as they are.
if(NOT WINE64)
  _covreport_package_path(WINE64 wine64 "^(/.*/wine64)$")
  set(ENV{WINE64} "${WINE64}")
endif()
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${WINE64}")
endif()

# Turns the sRGB ICC profile of Debian's icc-profiles-free into the bytes of a C++ array, so
# that the report's output intent carries the profile without a file to find at run time. The
# profile is an ICC version 2 monitor profile, as an output intent's destination profile must
# be, under the Zlib licence (see /usr/share/doc/icc-profiles-free/copyright).
#
# Run as: cmake -DPROFILE_FILE=<sRGB.icc> -DOUTPUT_FILE=<profile.inc> -P generate_icc_profile.cmake
if(NOT EXISTS "${PROFILE_FILE}")
  message(FATAL_ERROR "ICC profile not found: ${PROFILE_FILE} (install icc-profiles-free)")
endif()

file(READ "${PROFILE_FILE}" profile HEX)
string(LENGTH "${profile}" digits)
# The header's profile size (bytes 0-3), device class (12-15) and colour space (16-19).
if(digits LESS 256)
  message(FATAL_ERROR "${PROFILE_FILE}: too short for an ICC profile")
endif()
string(SUBSTRING "${profile}" 0 8 declared_size)
string(SUBSTRING "${profile}" 24 16 class_and_space)
math(EXPR declared "0x${declared_size}")
math(EXPR size "${digits} / 2")
# "mntr" "RGB ": a monitor profile of three components.
if(NOT declared EQUAL size OR NOT class_and_space STREQUAL "6d6e747252474220")
  message(FATAL_ERROR "${PROFILE_FILE}: not a whole RGB monitor profile")
endif()

string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${profile}")
# Eight bytes a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" bytes "${bytes}")

file(WRITE "${OUTPUT_FILE}.tmp"
  "// Generated from ${PROFILE_FILE} by generate_icc_profile.cmake; do not edit.\n"
  "// The profile is free software under the Zlib licence (Debian's icc-profiles-free).\n"
  "${bytes}\n")
file(RENAME "${OUTPUT_FILE}.tmp" "${OUTPUT_FILE}")

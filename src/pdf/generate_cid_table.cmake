# Turns the UniJIS-UCS2-H CMap (UCS-2 code -> Adobe-Japan1 CID) into a C++ table of ranges
# {first code, last code, first CID}, so that text is measured and encoded with exactly the
# mapping the viewer applies. Codes the CMap leaves unmapped (its notdef range, the control
# characters) stay out of the table on purpose: the report draws those as a replacement mark.
#
# Run as: cmake -DCMAP_FILE=<UniJIS-UCS2-H> -DOUTPUT_FILE=<table.inc> -P generate_cid_table.cmake
if(NOT EXISTS "${CMAP_FILE}")
  message(FATAL_ERROR "CMap file not found: ${CMAP_FILE} (install poppler-data)")
endif()

file(STRINGS "${CMAP_FILE}" header_lines REGEX "^[0-9]+ begincid(range|char)$")
set(declared 0)
foreach(line IN LISTS header_lines)
  string(REGEX MATCH "^[0-9]+" count "${line}")
  math(EXPR declared "${declared} + ${count}")
endforeach()

file(READ "${CMAP_FILE}" cmap_text)
# The notdef ranges have the same shape as CID ranges; drop them before collecting.
string(REGEX REPLACE "beginnotdefrange[^e]*endnotdefrange" "" cmap_text "${cmap_text}")
string(REGEX MATCHALL "<[0-9a-fA-F]+> <[0-9a-fA-F]+> [0-9]+" range_lines "${cmap_text}")
string(REGEX REPLACE "<[0-9a-fA-F]+> <[0-9a-fA-F]+> [0-9]+" "" cmap_text "${cmap_text}")
string(REGEX MATCHALL "<[0-9a-fA-F]+> [0-9]+" char_lines "${cmap_text}")
list(LENGTH range_lines range_count)
list(LENGTH char_lines char_count)
math(EXPR found "${range_count} + ${char_count}")
if(NOT found EQUAL declared OR found EQUAL 0)
  message(FATAL_ERROR "${CMAP_FILE}: expected ${declared} CID mappings, read ${found}")
endif()

# Single-code mappings become ranges of one code.
list(TRANSFORM char_lines REPLACE "^<([0-9a-fA-F]+)> ([0-9]+)$" "<\\1> <\\1> \\2")
set(all_lines ${range_lines} ${char_lines})
list(TRANSFORM all_lines REPLACE "^<([0-9a-fA-F]+)> <([0-9a-fA-F]+)> ([0-9]+)$"
     "    {0x\\1, 0x\\2, \\3},")
list(JOIN all_lines "\n" body)

file(WRITE "${OUTPUT_FILE}.tmp"
  "// Generated from ${CMAP_FILE} by generate_cid_table.cmake; do not edit.\n"
  "// The CMap is Copyright 1990-2019 Adobe, redistributed under the BSD-style licence in its\n"
  "// header.\n"
  "${body}\n")
file(RENAME "${OUTPUT_FILE}.tmp" "${OUTPUT_FILE}")

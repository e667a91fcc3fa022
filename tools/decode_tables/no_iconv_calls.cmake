# Fails if the executable calls glibc's iconv: covreport decodes with its own decoders, so that
# a report does not depend on the system it was made on.
execute_process(COMMAND nm --undefined-only ${EXECUTABLE} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "[^\n]*iconv[^\n]*" calls "${symbols}")
if(calls)
  message(FATAL_ERROR "${EXECUTABLE} calls iconv: ${calls}")
endif()

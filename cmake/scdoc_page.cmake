# cmake -DSCDOC=... -DSOURCE=page.scd -DPAGE=page.1 -P scdoc_page.cmake
# scdoc reads its source on standard input and writes the page on standard output; run here so
# that no shell redirection depends on the generator. A failure leaves no page behind, so that
# the next build tries again.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE}.part
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${PAGE}.part)
  message(FATAL_ERROR "scdoc could not make ${PAGE} from ${SOURCE}: ${status}")
endif()
file(RENAME ${PAGE}.part ${PAGE})

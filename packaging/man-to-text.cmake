# Renders the manual page PAGE as plain text for Windows: groff's ASCII output with no
# overstriking for bold and underline, in lines ending in CR LF, written to OUT. The register
# windows (1) selects the page's text for Windows, where it differs.
# Usage: cmake -DGROFF=... -DPAGE=... -DOUT=... -P man-to-text.cmake
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o -rwindows=1 ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR errors)
  message(FATAL_ERROR "groff could not render ${PAGE}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")

# Copies the text file IN to OUT with every line ending in CR LF, as Windows' own programs
# write text; the file in the source tree keeps LF.
# Usage: cmake -DIN=... -DOUT=... -P crlf.cmake
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")

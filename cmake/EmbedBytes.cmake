# Script mode: cmake -DINPUT=<file> -DOUTPUT=<file.inc> -P EmbedBytes.cmake
# Writes the input's bytes as an initialiser list that a source file includes
# between the braces of a constant array.
include("${CMAKE_CURRENT_LIST_DIR}/ByteArray.cmake")

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedBytes.cmake needs -DINPUT=... and -DOUTPUT=...")
endif()
dromik_byte_array("${INPUT}" bytes)
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${INPUT}; do not edit.\n${bytes}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

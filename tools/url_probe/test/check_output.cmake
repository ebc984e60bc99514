# Runs url_probe on input.txt and compares its output with expected.jsonl,
# "@HOST@" in both standing for the service origin's host.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" input)
string(REPLACE "@HOST@" "${HOST}" input "${input}")
file(WRITE "${WORK_DIR}/probe_input.txt" "${input}")

execute_process(
  COMMAND ${EMULATOR} "${PROBE}"
  INPUT_FILE "${WORK_DIR}/probe_input.txt"
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "url_probe exited with ${status}: ${errors}")
endif()

file(READ "${EXPECTED}" expected)
string(REPLACE "@HOST@" "${HOST}" expected "${expected}")
if(NOT actual STREQUAL expected)
  file(WRITE "${WORK_DIR}/probe_actual.jsonl" "${actual}")
  message(FATAL_ERROR "url_probe's output differs from ${EXPECTED}; it is kept in "
    "${WORK_DIR}/probe_actual.jsonl:\n${actual}")
endif()

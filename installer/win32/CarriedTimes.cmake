# cmake -P CarriedTimes.cmake <output> <file>...
# Writes the modification time of each file, in seconds since 1970 (UTC), one
# per line, so that the unpacked files keep the dates of the files carried.
# A time after SOURCE_DATE_EPOCH, when that is set, is written as that time:
# a file built moments ago then has the date of its sources, and a second
# build of them gives the same bytes.
math(EXPR last "${CMAKE_ARGC} - 1")
set(latest "$ENV{SOURCE_DATE_EPOCH}")
if(NOT latest STREQUAL "" AND NOT latest MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: \"${latest}\"")
endif()
set(times "")
foreach(i RANGE 4 ${last})
  file(TIMESTAMP "${CMAKE_ARGV${i}}" seconds "%s" UTC)
  if(NOT latest STREQUAL "" AND seconds GREATER latest)
    set(seconds "${latest}")
  endif()
  string(APPEND times "${seconds}\n")
endforeach()
file(WRITE "${CMAKE_ARGV3}" "${times}")

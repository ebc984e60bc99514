# cmake -P CarriedTimes.cmake <output> <file>...
# Writes the modification time of each file, in seconds since 1970 (UTC), one
# per line, so that the unpacked files keep the dates of the files carried.
math(EXPR last "${CMAKE_ARGC} - 1")
set(times "")
foreach(i RANGE 4 ${last})
  file(TIMESTAMP "${CMAKE_ARGV${i}}" seconds "%s" UTC)
  string(APPEND times "${seconds}\n")
endforeach()
file(WRITE "${CMAKE_ARGV3}" "${times}")

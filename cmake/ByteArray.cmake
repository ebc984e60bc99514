# dromik_byte_array(<file> <out_var>): the file's bytes as the body of a C++
# array initialiser ("0x3c, 0x21, ..." sixteen a line), for embedding files in
# the program at build time. An empty file gives an empty text.
function(dromik_byte_array file out_var)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" length)
  set(bytes "")
  set(offset 0)
  while(offset LESS length)
    string(SUBSTRING "${hex}" ${offset} 32 line)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
    string(STRIP "${line}" line)
    string(APPEND bytes "${line}\n")
    math(EXPR offset "${offset} + 32")
  endwhile()
  set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

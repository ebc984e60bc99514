# Files compiled into the programs as bytes. Included by the build, it gives
# dromik_embed_script() and dromik_embed_packaged_content(); the commands they
# add run this same file in script mode:
#   cmake -DEMBED=bytes -DINPUT=<file> -DOUTPUT=<file.inc> -P Embed.cmake
#     the input's bytes as an initialiser list, which a source file includes
#     between the braces of a constant array;
#   cmake -DEMBED=packaged_content -DINPUT=<folder> -DOUTPUT=<file.cpp> -P Embed.cmake
#     every file below the frontend directory as an entry of the client's
#     packaged-content table (src/packaged_files.hpp), keyed by "/" and its
#     path below the folder, its bytes stored as they are, uncompressed.

set(DROMIK_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# dromik_byte_array(<file> <out_var>): the file's bytes as the body of a C++
# array initialiser ("0x3c, 0x21, ..." sixteen a line). An empty file gives an
# empty text.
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

# dromik_embed_bytes(<input> <output> <comment>): the command that writes <output> from
# <input> at build time (script mode "bytes").
function(dromik_embed_bytes input output comment)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DEMBED=bytes "-DINPUT=${input}" "-DOUTPUT=${output}"
      -P "${DROMIK_EMBED_SCRIPT}"
    DEPENDS "${input}" "${DROMIK_EMBED_SCRIPT}"
    COMMENT "${comment}"
    VERBATIM)
endfunction()

# dromik_embed_script(<target> <script.js> <name.inc>): the script's bytes,
# generated beside the calling folder's build and included by the target's
# sources as "shell/<name.inc>".
function(dromik_embed_script target script inc)
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  dromik_embed_bytes("${CMAKE_CURRENT_SOURCE_DIR}/${script}" "${gen}/shell/${inc}" "Embedding ${script}")
  target_sources(${target} PRIVATE "${gen}/shell/${inc}")
  target_include_directories(${target} PRIVATE "${gen}")
endfunction()

# dromik_embed_packaged_content(<folder> <output.cpp>): the packaged-content
# table of every file below <folder>, remade when a file there changes.
function(dromik_embed_packaged_content folder output)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DEMBED=packaged_content "-DINPUT=${folder}" "-DOUTPUT=${output}"
      -P "${DROMIK_EMBED_SCRIPT}"
    DEPENDS ${files} "${DROMIK_EMBED_SCRIPT}"
    COMMENT "Packing the frontend directory into the packaged-content table"
    VERBATIM)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# Script mode from here on.
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "Embed.cmake needs -DINPUT=... and -DOUTPUT=...")
endif()

if(EMBED STREQUAL "bytes")
  dromik_byte_array("${INPUT}" bytes)
  file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${INPUT}; do not edit.\n${bytes}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

if(NOT EMBED STREQUAL "packaged_content")
  message(FATAL_ERROR "Embed.cmake: -DEMBED must be bytes or packaged_content, not \"${EMBED}\"")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${INPUT}/*")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "the frontend directory ${INPUT} holds no files")
endif()

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS files)
  file(RELATIVE_PATH relative "${INPUT}" "${path}")
  # Keys are written into C++ string literals and compared with request paths:
  # admit only the characters a plain URL path needs, nothing to escape.
  if(NOT relative MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "frontend file name \"${relative}\" has a character "
      "other than A-Z, a-z, 0-9, '.', '_', '-' and '/'")
  endif()
  dromik_byte_array("${path}" bytes)
  file(SIZE "${path}" size)
  if(size EQUAL 0)
    # A zero-length array is not C++: an empty file gets an empty span.
    string(APPEND entries "    {\"/${relative}\", {}, {}},\n")
  else()
    string(APPEND arrays "// ${relative}, ${size} bytes\nconstexpr std::uint8_t kFile${index}[] = {\n${bytes}};\n\n")
    string(APPEND entries "    {\"/${relative}\", kFile${index}, {}},\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated at build time from the frontend directory; edit the files there.
#include \"packaged_files.hpp\"

namespace dromik {
namespace {

${arrays}// No page carries policy hashes of its own, and none apply to all pages.
constexpr PackagedFile kFiles[] = {
${entries}};

}  // namespace

std::span<const PackagedFile> packaged_files() { return kFiles; }

std::span<const std::string_view> global_csp_hashes() { return {}; }

}  // namespace dromik
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

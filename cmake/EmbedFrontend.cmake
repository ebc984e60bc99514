# Script mode: cmake -DFRONTEND_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedFrontend.cmake
# Turns every file below the frontend directory into an entry of the client's
# packaged-content table (see src/packaged_files.hpp), keyed by "/" and its
# path below the directory. Bytes are stored as they are, uncompressed.
include("${CMAKE_CURRENT_LIST_DIR}/ByteArray.cmake")

if(NOT FRONTEND_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedFrontend.cmake needs -DFRONTEND_DIR=... and -DOUTPUT=...")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false "${FRONTEND_DIR}/*")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "the frontend directory ${FRONTEND_DIR} holds no files")
endif()

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS files)
  file(RELATIVE_PATH relative "${FRONTEND_DIR}" "${path}")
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

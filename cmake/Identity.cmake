# Who the client is: its product name, company, application identifier and
# version, each written here once and checked once. From them come the C++
# header dromik/identity.hpp (target dromik_identity), the version
# information of the Windows programs and the setup package's names; nothing
# else types them.
set(DROMIK_PRODUCT_NAME "Dromik")
# The company of the version information, also the package's publisher.
set(DROMIK_COMPANY_NAME "dromik")
# Reverse-domain application identifier. The shell names the web view's
# browsing-data folder after it, so changing it strands users' cookies and
# storage: keep it stable across releases.
set(DROMIK_IDENTIFIER "com.dromik.desktop")
set(DROMIK_VERSION_TEXT "0.1.0" CACHE STRING
  "The client's version by Semantic Versioning 2.0.0, e.g. 1.4.0 or 2.0.0-rc.1")

if(NOT DROMIK_IDENTIFIER MATCHES "^[a-z0-9-]+\\.[a-z0-9-]+\\.desktop$")
  message(FATAL_ERROR "DROMIK_IDENTIFIER must be three lower-case labels, the last \"desktop\"")
endif()

# dromik_file_version(<out> <version text> <separator>): the four numbers of
# Windows' fixed version information, "MAJOR<sep>MINOR<sep>PATCH<sep>0", of a
# version text that must be one by Semantic Versioning 2.0.0 (the client
# parses its own at every start and would not start).
function(dromik_file_version out text separator)
  set(number "(0|[1-9][0-9]*)")
  set(identifier "[0-9A-Za-z-]+")
  if(NOT text MATCHES "^${number}\\.${number}\\.${number}(-${identifier}(\\.${identifier})*)?(\\+${identifier}(\\.${identifier})*)?$")
    message(FATAL_ERROR "\"${text}\" is not a version by Semantic Versioning 2.0.0 (such as 1.4.0 or 2.0.0-rc.1)")
  endif()
  set(parts "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
  foreach(part IN LISTS parts)
    if(part GREATER 65535)
      message(FATAL_ERROR "the version \"${text}\": Windows takes numbers up to 65535, not ${part}")
    endif()
  endforeach()
  list(APPEND parts 0)
  list(JOIN parts "${separator}" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# The version information's fixed part, as resource scripts write it.
dromik_file_version(DROMIK_RC_FILE_VERSION "${DROMIK_VERSION_TEXT}" ",")

configure_file("${CMAKE_CURRENT_LIST_DIR}/identity.hpp.in"
  "${DROMIK_GENERATED_DIR}/dromik/identity.hpp" @ONLY)
add_library(dromik_identity INTERFACE)
target_include_directories(dromik_identity INTERFACE "${DROMIK_GENERATED_DIR}")

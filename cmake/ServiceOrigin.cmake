# The service origin: the one setting that the client opens, filters on and
# names in its policy, and from which the installer builds the page it opens.
# Checked here, once; the client gets it in its entry point (src/CMakeLists.txt)
# and parses it there, and the installer, the stand-in bridge and the
# developer's probes read the one header generated below.
set(DROMIK_SERVICE_ORIGIN "https://dromik.example" CACHE STRING
  "HTTPS origin of the Dromik web application: https:// and a host, no path")

if(NOT DROMIK_SERVICE_ORIGIN MATCHES "^https://([A-Za-z0-9.-]+)(:([0-9]+))?$")
  message(FATAL_ERROR
    "DROMIK_SERVICE_ORIGIN must be https:// followed by a host, with no path, "
    "query or trailing slash; got \"${DROMIK_SERVICE_ORIGIN}\"")
endif()
set(DROMIK_SERVICE_HOST "${CMAKE_MATCH_1}")
# Kept now: the next match overwrites CMAKE_MATCH_*.
set(_dromik_port "${CMAKE_MATCH_3}")
string(TOLOWER "${DROMIK_SERVICE_HOST}" _dromik_host_lower)
if(NOT _dromik_host_lower STREQUAL DROMIK_SERVICE_HOST)
  message(FATAL_ERROR "DROMIK_SERVICE_ORIGIN: write the host in lower case")
endif()
if(DROMIK_SERVICE_HOST MATCHES "^\\.|\\.$|\\.\\.")
  message(FATAL_ERROR "DROMIK_SERVICE_ORIGIN: the host has an empty label")
endif()
# A port would reach the policy and the installer's address: a release names
# the service by its host alone.
if(NOT _dromik_port STREQUAL "" AND CMAKE_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR
    "DROMIK_SERVICE_ORIGIN carries a port (${_dromik_port}); a Release build "
    "takes \"https://\" and a host alone")
elseif(NOT _dromik_port STREQUAL "")
  message(WARNING
    "DROMIK_SERVICE_ORIGIN carries a port (${_dromik_port}); tolerated for a "
    "development service, never for a release")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/service_origin.hpp.in"
  "${DROMIK_GENERATED_DIR}/dromik/service_origin.hpp" @ONLY)

add_library(dromik_service_origin INTERFACE)
target_include_directories(dromik_service_origin INTERFACE "${DROMIK_GENERATED_DIR}")

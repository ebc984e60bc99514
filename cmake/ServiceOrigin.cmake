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

# Development only: a substitute service on localhost, and the certificate
# that a development client trusts for it besides the system's store.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  if(DROMIK_DEV_TLS_CERT)
    message(FATAL_ERROR "DROMIK_DEV_TLS_CERT is for development builds; a release trusts only the system's store")
  endif()
else()
  set(DROMIK_DEV_TLS_CERT "" CACHE FILEPATH
    "Development only: a PEM certificate trusted for the service origin's host")
endif()

# dromik_dev_certificate(<folder>): a development certificate for localhost
# in <folder> (cert.pem, key.pem), made by the substitute service's script and
# renewed by it a day before it runs out, whenever the tree is configured.
# The engine tests' and the bench's clients compile it in; scripts/run.sh
# keeps its own the same way.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(dromik_dev_certificate folder)
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/devserver/server.py" --keep-certificate "${folder}"
    RESULT_VARIABLE kept)
  if(NOT kept EQUAL 0)
    message(FATAL_ERROR "cannot make the development certificate in ${folder} (openssl)")
  endif()
endfunction()

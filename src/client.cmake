# The client executable: the entry point and start-up hook joined to the shell,
# the configuration and the navigation filter. Built where a shell backend exists.

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  if(DROMIK_DEV_TLS_CERT)
    message(FATAL_ERROR "DROMIK_DEV_TLS_CERT is for development builds; a release trusts only the system's store")
  endif()
else()
  set(DROMIK_DEV_TLS_CERT "" CACHE FILEPATH
    "Development only: a PEM certificate trusted for the service origin's host")
endif()

# dromik_add_client(<target> ORIGIN <origin> CONFIG <config library> [TLS_CERT <pem>])
# One client executable with its own service origin and trusted certificate,
# in headers generated for it alone: test builds get another origin without a
# second build tree.
function(dromik_add_client target)
  cmake_parse_arguments(ARG "" "ORIGIN;CONFIG;TLS_CERT" "" ${ARGN})
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated")
  set(DROMIK_SERVICE_ORIGIN "${ARG_ORIGIN}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/service_origin.hpp.in"
    "${gen}/dromik/service_origin.hpp" @ONLY)
  set(DROMIK_DEV_TLS_PEM "")
  if(ARG_TLS_CERT)
    file(READ "${ARG_TLS_CERT}" DROMIK_DEV_TLS_PEM)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_TLS_CERT}")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/src/dev_tls.hpp.in" "${gen}/dromik/dev_tls.hpp" @ONLY)

  # The filter compares with the service origin's host, so it is compiled with
  # this client's origin too.
  get_target_property(filter_sources dromik_navigation SOURCES)
  get_target_property(filter_dir dromik_navigation SOURCE_DIR)
  list(TRANSFORM filter_sources PREPEND "${filter_dir}/" REGEX "^[^/]")
  add_executable(${target}
    "${PROJECT_SOURCE_DIR}/src/main.cpp"
    "${PROJECT_SOURCE_DIR}/src/startup.cpp"
    ${filter_sources})
  target_include_directories(${target} BEFORE PRIVATE "${gen}" "${PROJECT_SOURCE_DIR}/src")
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:dromik_navigation,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE shell ${ARG_CONFIG} url dromik_warnings
    $<TARGET_PROPERTY:dromik_navigation,INTERFACE_LINK_LIBRARIES>)
endfunction()

if(TARGET shell AND TARGET dromik_navigation)
  dromik_add_client(dromik_desktop ORIGIN "${DROMIK_SERVICE_ORIGIN}" CONFIG dromik_config
    TLS_CERT "${DROMIK_DEV_TLS_CERT}")
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    include("${CMAKE_CURRENT_LIST_DIR}/windows/resources.cmake")
    dromik_add_windows_resources(dromik_desktop)
  endif()
endif()

# DROMIK_RELEASE (the release preset): a build that others will install must
# name everything a release is made of; a setting left out stops the
# configuration here, instead of yielding a placeholder release.
option(DROMIK_RELEASE "A release: the origin, version, certificate, bridge and bootstrapper must all be given" OFF)
if(NOT DROMIK_RELEASE)
  return()
endif()

if(NOT DROMIK_WINDOWS OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "DROMIK_RELEASE is a Windows Release build (the release preset)")
endif()
# setting, and the variable of the release preset that gives it
foreach(pair IN ITEMS
    "DROMIK_SERVICE_ORIGIN:DROMIK_RELEASE_ORIGIN"
    "DROMIK_VERSION_TEXT:DROMIK_RELEASE_VERSION"
    "DROMIK_SIGN_CERT:DROMIK_RELEASE_CERT"
    "PELVANE_BRIDGE_EXE:DROMIK_RELEASE_BRIDGE"
    "DROMIK_WEBVIEW2_BOOTSTRAPPER:DROMIK_RELEASE_BOOTSTRAPPER")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 setting)
  list(GET pair 1 variable)
  if("${${setting}}" STREQUAL "")
    message(FATAL_ERROR "a release needs ${setting} (the release preset reads it from ${variable})")
  endif()
endforeach()
if(DROMIK_SERVICE_ORIGIN STREQUAL "https://dromik.example")
  message(FATAL_ERROR "a release names the real service origin, not the placeholder ${DROMIK_SERVICE_ORIGIN}")
endif()

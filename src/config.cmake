# The client's compiled-in identity and configuration: values, policy, package
# information, packaged content and default window icon. No GTK, no Windows:
# the library builds and is tested on every preset.

set(DROMIK_VERSION_TEXT "0.1.0" CACHE STRING
  "The client's version by Semantic Versioning 2.0.0, parsed at every start")
set(DROMIK_FRONTEND_DIST "ui")
set(DROMIK_DEFAULT_ICON_PNG "${PROJECT_SOURCE_DIR}/icons/16x16.png")

find_program(DROMIK_IMAGEMAGICK_CONVERT NAMES convert REQUIRED
  DOC "ImageMagick's convert, which decodes the default window icon at build time")

set(_config_gen "${PROJECT_BINARY_DIR}/src/config_generated")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/frontend_dist.hpp.in"
  "${_config_gen}/dromik/frontend_dist.hpp" @ONLY)

# The packaged content: every file of the frontend directory, in one table.
file(GLOB_RECURSE _frontend_files CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/${DROMIK_FRONTEND_DIST}/*")
add_custom_command(
  OUTPUT "${_config_gen}/packaged_content.cpp"
  COMMAND "${CMAKE_COMMAND}" "-DFRONTEND_DIR=${PROJECT_SOURCE_DIR}/${DROMIK_FRONTEND_DIST}"
    "-DOUTPUT=${_config_gen}/packaged_content.cpp"
    -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFrontend.cmake"
  DEPENDS ${_frontend_files} "${PROJECT_SOURCE_DIR}/cmake/EmbedFrontend.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/ByteArray.cmake"
  COMMENT "Packing the frontend directory into the packaged-content table"
  VERBATIM)

# The default window icon: the 16-pixel image decoded here, not at run time.
add_custom_command(
  OUTPUT "${_config_gen}/dromik/default_icon_rgba.inc"
  COMMAND "${DROMIK_IMAGEMAGICK_CONVERT}" "${DROMIK_DEFAULT_ICON_PNG}"
    -depth 8 "rgba:${_config_gen}/default_icon.rgba"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${_config_gen}/default_icon.rgba"
    "-DOUTPUT=${_config_gen}/dromik/default_icon_rgba.inc"
    -P "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
  DEPENDS "${DROMIK_DEFAULT_ICON_PNG}" "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/ByteArray.cmake"
  COMMENT "Decoding the default window icon"
  VERBATIM)

# Everything but what a build may vary (the version text, and the service
# origin that the policy names), so that a test build joins these objects with
# values of its own (see tests/unit/client).
add_library(dromik_config_objects OBJECT
  context.cpp
  default_icon.cpp
  package_info.cpp
  policy.cpp
  semver.cpp
  static_assets.cpp
  "${_config_gen}/packaged_content.cpp"
  "${_config_gen}/dromik/default_icon_rgba.inc")
target_include_directories(dromik_config_objects
  PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}"
  PRIVATE "${_config_gen}")
target_link_libraries(dromik_config_objects PUBLIC shell_api dromik_service_origin
  PRIVATE dromik_warnings)

# dromik_add_config_library(<name> <version text> [<service origin>]): the
# configuration library built with the given version text, and with a policy
# that names the given origin instead of DROMIK_SERVICE_ORIGIN (for a client
# that a test builds on another origin).
function(dromik_add_config_library name version_text)
  add_library(${name} STATIC
    "${PROJECT_SOURCE_DIR}/src/config_values.cpp"
    "${PROJECT_SOURCE_DIR}/src/version_text.cpp")
  target_compile_definitions(${name} PRIVATE "DROMIK_VERSION_TEXT=\"${version_text}\"")
  target_include_directories(${name} PRIVATE "${PROJECT_BINARY_DIR}/src/config_generated")
  if(ARGC GREATER 2)
    set(DROMIK_SERVICE_ORIGIN "${ARGV2}")
    set(gen "${CMAKE_CURRENT_BINARY_DIR}/${name}_generated")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/service_origin.hpp.in"
      "${gen}/dromik/service_origin.hpp" @ONLY)
    target_include_directories(${name} BEFORE PRIVATE "${gen}")
  endif()
  target_link_libraries(${name} PUBLIC dromik_config_objects PRIVATE dromik_warnings)
endfunction()

dromik_add_config_library(dromik_config "${DROMIK_VERSION_TEXT}")

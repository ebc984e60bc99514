# The Windows resources of the client executable: version information, the
# icon group of the six artwork sizes, and the manifest.

find_program(DROMIK_ICOTOOL NAMES icotool REQUIRED
  DOC "icoutils' icotool, which packs the artwork's PNG images into the .ico")

# The product name is the one in src/identity.hpp; the company is named only here.
set(DROMIK_PRODUCT_NAME "Dromik")
set(DROMIK_COMPANY_NAME "dromik")

# The artwork, smallest first: the icon IDs 1 to 6 follow this order.
set(_dromik_icon_sizes 16 32 48 64 128 256)

# dromik_add_windows_resources(<target>): gives the executable its resources
# and the console subsystem.
function(dromik_add_windows_resources target)
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
  file(MAKE_DIRECTORY "${gen}")

  # The fixed part of the version information wants four numbers.
  if(NOT DROMIK_VERSION_TEXT MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "the version text \"${DROMIK_VERSION_TEXT}\" does not begin with three numbers")
  endif()
  set(DROMIK_FILE_VERSION "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")

  set(pngs "")
  set(icotool_args "")
  foreach(size IN LISTS _dromik_icon_sizes)
    set(png "${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png")
    list(APPEND pngs "${png}")
    # -r keeps each image as the PNG it is.
    list(APPEND icotool_args -r "${png}")
  endforeach()
  set(DROMIK_DESKTOP_ICO "${gen}/${target}.ico")
  add_custom_command(
    OUTPUT "${DROMIK_DESKTOP_ICO}"
    COMMAND "${DROMIK_ICOTOOL}" -c -o "${DROMIK_DESKTOP_ICO}" ${icotool_args}
    DEPENDS ${pngs}
    COMMENT "Packing the icon group of ${target}"
    VERBATIM)

  set(DROMIK_DESKTOP_MANIFEST "${PROJECT_SOURCE_DIR}/src/windows/dromik_desktop.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/src/windows/dromik_desktop.rc.in" "${gen}/${target}.rc" @ONLY)
  # windres does not see the files the script names; tell the build.
  set_source_files_properties("${gen}/${target}.rc" PROPERTIES
    OBJECT_DEPENDS "${DROMIK_DESKTOP_ICO};${DROMIK_DESKTOP_MANIFEST}")
  target_sources(${target} PRIVATE "${gen}/${target}.rc")
  target_link_options(${target} PRIVATE -mconsole)
endfunction()

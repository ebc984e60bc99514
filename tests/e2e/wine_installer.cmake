# The installer end to end under Wine: each scenario in its own copy of one
# booted prefix, on a private display, checked from outside the prefix.

add_executable(wine_installer_helper wine_installer_helper.cpp)
target_compile_definitions(wine_installer_helper PRIVATE UNICODE _UNICODE)
target_link_options(wine_installer_helper PRIVATE -municode -mconsole)
target_link_libraries(wine_installer_helper PRIVATE shell32 dromik_warnings)

# What pelvane_setup carries (the settings in installer/), to compare with.
if(PELVANE_BRIDGE_EXE)
  set(_pelvane_bridge "${PELVANE_BRIDGE_EXE}")
else()
  set(_pelvane_bridge "$<TARGET_FILE:pelvane_bridge>")
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_pelvane_scenarios
  fresh fresh_from_folder second_run other_folder locked_briefly url_launch no_browser
  user_folder_cyrillic user_folder_trailing_backslash leftover_read_only_hidden read_only_package
  fails_locked_throughout fails_localappdata_unset fails_localappdata_empty
  fails_missing_executable fails_missing_both fails_missing_script fails_executable_is_folder
  fails_leftover_folder fails_localappdata_relative fails_vendor_folder_is_file fails_no_temp_folder)
foreach(scenario IN LISTS _pelvane_scenarios)
  add_test(NAME wine_installer_${scenario}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh" "${Python3_EXECUTABLE}"
      "${CMAKE_CURRENT_SOURCE_DIR}/wine_installer_test.py" ${scenario})
  set_tests_properties(wine_installer_${scenario} PROPERTIES
    LABELS wine
    TIMEOUT 400
    ENVIRONMENT "PELVANE_SETUP=$<TARGET_FILE:pelvane_setup>;PELVANE_SETUP_PLAIN=$<TARGET_FILE:pelvane_setup_plain>;PELVANE_HELPER=$<TARGET_FILE:wine_installer_helper>;PELVANE_BRIDGE=${_pelvane_bridge};PELVANE_START_CMD=${PELVANE_START_CMD};PELVANE_WINE_TEMPLATE=${CMAKE_CURRENT_BINARY_DIR}/wine-installer/template;DROMIK_SERVICE_ORIGIN=${DROMIK_SERVICE_ORIGIN}")
  # Failing runs start no bridge; the others share the bridge's fixed port.
  if(NOT scenario MATCHES "^fails_")
    set_tests_properties(wine_installer_${scenario} PROPERTIES RESOURCE_LOCK port24892)
  endif()
endforeach()

# The Windows client: its executable's resources read with pefile, and its
# start under Wine, where no WebView2 runtime exists.

set(_client_work "${CMAKE_CURRENT_BINARY_DIR}/wine-client")

add_test(NAME pefile_client_resources
  COMMAND /usr/bin/python3 "${CMAKE_CURRENT_SOURCE_DIR}/check_client_resources.py"
    $<TARGET_FILE:dromik_desktop> "${PROJECT_SOURCE_DIR}/icons")
set_tests_properties(pefile_client_resources PROPERTIES LABELS pefile TIMEOUT 60)

# Arguments change nothing: the same dialog, report and exit status with none
# and with some that other programs would act on.
set(_client_args_plain "")
set(_client_args_arguments --help --remote-debugging-port=9222 "https://elsewhere.example/"
  "кириллица и пробелы")
foreach(scenario IN ITEMS plain arguments)
  add_test(NAME wine_client_missing_runtime_${scenario}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
      "${CMAKE_CURRENT_SOURCE_DIR}/wine_client_test.sh" $<TARGET_FILE:dromik_desktop>
      "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh" "${_client_work}" ${scenario}
      ${_client_args_${scenario}})
  set_tests_properties(wine_client_missing_runtime_${scenario} PROPERTIES
    LABELS wine TIMEOUT 300)
endforeach()

# A stand-in runtime DLL, recorded machine-wide or per user, that fails
# environment creation: the lookup, the loading and the wait for the answer,
# short of a real runtime.
add_library(fake_webview2_runtime SHARED fake_webview2_runtime.cpp)
set_target_properties(fake_webview2_runtime PROPERTIES
  PREFIX "" OUTPUT_NAME EmbeddedBrowserWebView)
target_include_directories(fake_webview2_runtime PRIVATE "${PROJECT_SOURCE_DIR}/shell/webview2")
target_link_options(fake_webview2_runtime PRIVATE -static)
target_link_libraries(fake_webview2_runtime PRIVATE user32 dromik_warnings)
foreach(scope IN ITEMS machine user)
  add_test(NAME wine_client_fake_runtime_${scope}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
      "${CMAKE_CURRENT_SOURCE_DIR}/wine_client_fake_runtime_test.sh" $<TARGET_FILE:dromik_desktop>
      $<TARGET_FILE:fake_webview2_runtime> "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
      "${_client_work}" ${scope})
  set_tests_properties(wine_client_fake_runtime_${scope} PROPERTIES LABELS wine TIMEOUT 300)
endforeach()
# The same stand-in, succeeding: the window, its web view and the answers the
# shell gives to what the runtime would put to it.
add_test(NAME wine_client_fake_window
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
    "${CMAKE_CURRENT_SOURCE_DIR}/wine_client_fake_window_test.sh" $<TARGET_FILE:dromik_desktop>
    $<TARGET_FILE:fake_webview2_runtime> "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
    "${_client_work}" "${DROMIK_SERVICE_ORIGIN}" "${PROJECT_SOURCE_DIR}/icons/16x16.png")
set_tests_properties(wine_client_fake_window PROPERTIES LABELS wine TIMEOUT 300)

# The runtime lookup over machine states: records, overrides by environment
# variable and by policy, a runtime below the minimum, a retried creation.
add_test(NAME wine_client_lookup
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
    "${CMAKE_CURRENT_SOURCE_DIR}/wine_client_lookup_test.sh" $<TARGET_FILE:dromik_desktop>
    $<TARGET_FILE:fake_webview2_runtime> "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
    "${_client_work}")
set_tests_properties(wine_client_lookup PROPERTIES LABELS wine TIMEOUT 300)
# The web view's recovery from failed runtime processes, and its bound.
foreach(scenario IN ITEMS recover crash-loop)
  add_test(NAME wine_client_recovery_${scenario}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
      "${CMAKE_CURRENT_SOURCE_DIR}/wine_client_recovery_test.sh" $<TARGET_FILE:dromik_desktop>
      $<TARGET_FILE:fake_webview2_runtime> "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
      "${_client_work}" "${DROMIK_SERVICE_ORIGIN}" ${scenario})
  set_tests_properties(wine_client_recovery_${scenario} PROPERTIES LABELS wine TIMEOUT 300)
endforeach()

# Our declarations against the official SDK header.
include("${PROJECT_SOURCE_DIR}/tests/sdk/webview2_sdk.cmake")

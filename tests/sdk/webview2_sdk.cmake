# The official WebView2 SDK, for tests only: our own declarations are checked
# against its header. The package is restored with the dotnet client into
# this build tree (a restore-only project generated here); nothing of it is
# committed or shipped. Without the client, or when the registry cannot be
# reached, the test says why and is skipped.
set(DROMIK_WEBVIEW2_SDK_VERSION 1.0.4314.35)
set(_sdk_root "${CMAKE_BINARY_DIR}/webview2-sdk")
set(_sdk_package
  "${_sdk_root}/packages/microsoft.web.webview2/${DROMIK_WEBVIEW2_SDK_VERSION}")
set(_sdk_header "${_sdk_package}/build/native/include/WebView2.h")

find_program(DROMIK_DOTNET dotnet)
set(_sdk_missing "")
if(NOT EXISTS "${_sdk_header}")
  if(NOT DROMIK_DOTNET)
    set(_sdk_missing "the dotnet client is not installed, so the WebView2 SDK cannot be restored")
  else()
    configure_file("${CMAKE_CURRENT_LIST_DIR}/restore.csproj.in" "${_sdk_root}/restore.csproj" @ONLY)
    message(STATUS "Restoring Microsoft.Web.WebView2 ${DROMIK_WEBVIEW2_SDK_VERSION} for the SDK tests")
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
        DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 "DOTNET_CLI_HOME=${_sdk_root}/home"
        "${DROMIK_DOTNET}" restore "${_sdk_root}/restore.csproj"
        --packages "${_sdk_root}/packages"
      WORKING_DIRECTORY "${_sdk_root}"
      RESULT_VARIABLE _sdk_restored OUTPUT_VARIABLE _sdk_output ERROR_VARIABLE _sdk_output
      TIMEOUT 600)
    if(NOT _sdk_restored EQUAL 0 OR NOT EXISTS "${_sdk_header}")
      string(REPLACE "\n" " " _sdk_output "${_sdk_output}")
      set(_sdk_missing "dotnet restore of Microsoft.Web.WebView2 ${DROMIK_WEBVIEW2_SDK_VERSION} failed: ${_sdk_output}")
    endif()
  endif()
endif()

if(_sdk_missing)
  message(STATUS "WebView2 SDK tests skipped: ${_sdk_missing}")
  foreach(_sdk_test IN ITEMS webview2_sdk_header wine_webview2_loader_oracle)
    add_test(NAME ${_sdk_test} COMMAND "${CMAKE_COMMAND}" -E echo "SKIPPED: ${_sdk_missing}")
    set_tests_properties(${_sdk_test} PROPERTIES
      LABELS "unit;webview2;sdk" SKIP_REGULAR_EXPRESSION "SKIPPED: ")
  endforeach()
  return()
endif()

# The header names EventToken.h as Windows spells it; mingw-w64 ships it in
# lower case.
file(WRITE "${_sdk_root}/shim/EventToken.h" "#include <eventtoken.h>\n")
add_executable(webview2_header_check "${CMAKE_CURRENT_LIST_DIR}/webview2_header_check.cpp")
target_include_directories(webview2_header_check PRIVATE "${PROJECT_SOURCE_DIR}/shell/webview2")
target_include_directories(webview2_header_check SYSTEM PRIVATE
  "${_sdk_root}/shim" "${_sdk_package}/build/native/include")
target_link_libraries(webview2_header_check PRIVATE ole32 uuid dromik_warnings)
add_test(NAME webview2_sdk_header COMMAND webview2_header_check)
set_tests_properties(webview2_sdk_header PROPERTIES LABELS "unit;webview2;sdk" TIMEOUT 120)

# The official loader against ours, over one table of machine states.
add_executable(official_loader_probe "${CMAKE_CURRENT_LIST_DIR}/official_loader_probe.cpp")
target_include_directories(official_loader_probe PRIVATE "${PROJECT_SOURCE_DIR}/shell/webview2")
target_link_options(official_loader_probe PRIVATE -municode)
target_link_libraries(official_loader_probe PRIVATE ole32 dromik_warnings)
add_test(NAME wine_webview2_loader_oracle
  COMMAND "${PROJECT_SOURCE_DIR}/tests/e2e/with-display.sh"
    "${CMAKE_CURRENT_LIST_DIR}/wine_loader_oracle_test.sh" $<TARGET_FILE:dromik_desktop>
    $<TARGET_FILE:official_loader_probe> "${_sdk_package}/build/native/x64/WebView2Loader.dll"
    $<TARGET_FILE:fake_webview2_runtime> "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
    "${CMAKE_CURRENT_BINARY_DIR}/wine-client")
set_tests_properties(wine_webview2_loader_oracle PROPERTIES LABELS "wine;sdk" TIMEOUT 600)

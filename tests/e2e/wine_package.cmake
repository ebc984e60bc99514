# The client's setup package under Wine: install, upgrade from an older
# package, uninstall, install over the running client, the pages with no
# runtime, and folders it must refuse; one case a test, so they run side by side.

set(DROMIK_PACKAGE_OLDER_VERSION "0.0.9")
dromik_add_setup_package(dromik_setup_older "${DROMIK_PACKAGE_OLDER_VERSION}")

foreach(scenario IN ITEMS install upgrade uninstall running interactive refused recorded)
  add_test(NAME wine_package_${scenario}
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/with-display.sh"
      "${CMAKE_CURRENT_SOURCE_DIR}/wine_package_test.sh" ${scenario}
      "${CMAKE_BINARY_DIR}/package/dromik_setup.exe"
      "${CMAKE_CURRENT_BINARY_DIR}/dromik_setup_older.exe"
      $<TARGET_FILE:dromik_desktop> $<TARGET_FILE:fake_webview2_runtime>
      "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh" "${CMAKE_CURRENT_BINARY_DIR}/wine-package"
      "${DROMIK_PACKAGE_PRODUCT_NAME}" "${DROMIK_PACKAGE_IDENTIFIER}" "${DROMIK_PACKAGE_PUBLISHER}"
      "${DROMIK_VERSION_TEXT}" "${DROMIK_PACKAGE_OLDER_VERSION}")
  set_tests_properties(wine_package_${scenario} PROPERTIES LABELS "wine;package" TIMEOUT 300)
endforeach()

# GoogleTest is built from Debian's source package, so that both the native
# build (sanitizers included) and the mingw-w64 build use the same flags.
set(DROMIK_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(NOT EXISTS "${DROMIK_GTEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found at ${DROMIK_GTEST_SOURCE}; install googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory("${DROMIK_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# The folder of test data (WPT URL tables and the like), read in place; the
# repository carries it (tests/data/README.md names each file's source).
set(DROMIK_SHARED_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data" CACHE PATH
  "Folder of test data, read in place; tests skip visibly without it")

# Every unit test executable, and only they: `--target dromik_unit_tests`
# builds what `ctest -L unit` runs.
add_custom_target(dromik_unit_tests)

# dromik_add_unit_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One GoogleTest executable. Natively every case becomes a CTest test; in the
# Windows build the executable is one CTest test that runs under Wine.
function(dromik_add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(dromik_unit_tests ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main dromik_warnings)
  target_compile_definitions(${name} PRIVATE
    DROMIK_SHARED_DATA_DIR="${DROMIK_SHARED_DATA_DIR}")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "unit;${ARG_LABELS}" TIMEOUT 300)
  else()
    # Discovered tests get their properties through a generated script that
    # flattens list values, so they carry the one label "unit"; the executable's
    # name selects a layer's cases (ctest -R).
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
      PROPERTIES LABELS unit TIMEOUT 120)
  endif()
endfunction()

# The fuzz build (DROMIK_FUZZ, preset fuzz): clang with its libFuzzer; the
# preset's flags put every library under the sanitizers and coverage
# instrumentation, and fuzz/ links the fuzz targets' driver.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "DROMIK_FUZZ needs clang and its libFuzzer (use the fuzz preset)")
endif()

# Debian's libFuzzer runtime is built against libstdc++, so the fuzz build
# uses libstdc++ too: libc++ would put two C++ runtimes in one process, and
# libstdc++ is what the other builds use. Its <expected> asks for
# __cpp_concepts >= 202002L, which clang before 19 does not claim although
# clang 16 has what that header needs (constrained special member functions);
# the claim is made for it here, in the fuzz build only.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-U__cpp_concepts;-D__cpp_concepts=202002L;-Wno-builtin-macro-redefined>")
endif()

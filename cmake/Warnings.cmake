# One place for the project's warning flags; every target of ours links this.
add_library(dromik_warnings INTERFACE)
target_compile_options(dromik_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
  -Wold-style-cast -Woverloaded-virtual -Wnull-dereference -Wformat=2
  -Wimplicit-fallthrough)
if(DROMIK_WERROR)
  target_compile_options(dromik_warnings INTERFACE -Werror)
endif()

# A Windows release is downloaded and carried inside the installer: its
# programs leave out the symbol table and the debugging sections that the
# static C++ runtime brings along (they more than double an executable).
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_link_options($<$<CONFIG:Release>:-s>)
endif()

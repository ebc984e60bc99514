# The client's empty command grant, part of the assembled context; the
# authority it is handed to lives in the shell's plain C++ core.
target_sources(dromik_config_objects PRIVATE command_grant.cpp)
target_link_libraries(dromik_config_objects PUBLIC shell_core)

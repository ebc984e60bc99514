# The navigation filter: keeps the main window on the service origin's host.
# Its sources are also compiled into each client with that client's own
# service origin (see client.cmake), which puts its own origin header first.
add_library(dromik_navigation STATIC navigation_filter.cpp)
target_include_directories(dromik_navigation PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
# Public, not private: client.cmake copies this target's link interface into
# each client as it stands, and a static library's private links would arrive
# there as unevaluated $<LINK_ONLY:...> expressions.
target_link_libraries(dromik_navigation PUBLIC url dromik_service_origin dromik_warnings)

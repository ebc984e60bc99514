# The command channel and its permission authority: the catalogue, the grant's
# decision and the channel's messages are plain C++ in shell_core; each backend
# only carries messages to them. The page scripts are embedded at build time.

# dromik_embed_script(<target> <script.js> <name.inc>): the script's bytes as
# an initialiser list, included by the target's sources as "shell/<name.inc>".
function(dromik_embed_script target script inc)
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/commands_generated")
  add_custom_command(
    OUTPUT "${gen}/shell/${inc}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${script}"
      "-DOUTPUT=${gen}/shell/${inc}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${script}" "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
      "${PROJECT_SOURCE_DIR}/cmake/ByteArray.cmake"
    COMMENT "Embedding ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE "${gen}/shell/${inc}")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "UTILITY")
    target_include_directories(${target} PRIVATE "${gen}")
  endif()
endfunction()

target_sources(shell_core PRIVATE
  src/authority.cpp
  src/command_channel.cpp
  src/json_reader.cpp
  src/page_script.cpp
  src/permission_catalogue.cpp)
dromik_embed_script(shell_core src/page_script.js page_script.js.inc)

if(TARGET shell AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_sources(shell PRIVATE gtk/command_channel_gtk.cpp)
  dromik_embed_script(shell gtk/command_relay.js command_relay.js.inc)
elseif(TARGET shell AND WIN32)
  # The WebView2 shell is a target of webview2/, which this directory's build
  # rules do not reach: a target here makes the relay, and the shell waits for it.
  add_custom_target(shell_webview2_relay)
  dromik_embed_script(shell_webview2_relay webview2/command_relay.js command_relay.js.inc)
  add_dependencies(shell shell_webview2_relay)
  target_include_directories(shell PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/commands_generated")
endif()

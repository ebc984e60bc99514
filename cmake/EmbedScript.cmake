# dromik_embed_script(<target> <script.js> <name.inc>): the script's bytes as
# an initialiser list, generated beside the calling folder's build and
# included by the target's sources as "shell/<name.inc>". The shell's folder
# embeds its page script, each backend's folder its own relay.
function(dromik_embed_script target script inc)
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  add_custom_command(
    OUTPUT "${gen}/shell/${inc}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${script}"
      "-DOUTPUT=${gen}/shell/${inc}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${script}" "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
      "${PROJECT_SOURCE_DIR}/cmake/ByteArray.cmake"
    COMMENT "Embedding ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE "${gen}/shell/${inc}")
  target_include_directories(${target} PRIVATE "${gen}")
endfunction()

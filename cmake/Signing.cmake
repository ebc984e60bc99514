# Authenticode signing of the Windows programs, when a certificate is given:
# the client, pelvane_setup and what it carries, the package's runtime check,
# the setup package's uninstaller and the package itself, each with
# cmake/sign.sh (osslsigncode, SHA-256). With no certificate nothing changes.
# The key's password is read at build time from the environment variable
# named here, never from the cache or a command line.
set(DROMIK_SIGN_CERT "" CACHE FILEPATH
  "Code-signing certificate: a PKCS#12 file holding the key, or a PEM certificate (chain) with DROMIK_SIGN_KEY; empty: nothing is signed")
set(DROMIK_SIGN_KEY "" CACHE FILEPATH
  "The PEM private key of a PEM DROMIK_SIGN_CERT; empty for a PKCS#12 certificate")
set(DROMIK_SIGN_PASSWORD_VARIABLE "DROMIK_SIGN_PASSWORD" CACHE STRING
  "The environment variable that holds the key's password when the build runs")
set(DROMIK_SIGN_TIMESTAMP_URL "" CACHE STRING
  "RFC 3161 time-stamping address (http:// or https://); empty: no time stamp")

# dromik_sign_environment(<out> <description>): the command prefix that runs
# what follows it with the signing settings, signatures named so; sign.sh
# (DROMIK_SIGN_SCRIPT) after it signs a file, makensis after it runs sign.sh
# for the uninstaller and the package.
function(dromik_sign_environment out description)
  set(${out} "${CMAKE_COMMAND}" -E env ${DROMIK_SIGN_ENVIRONMENT}
    "DROMIK_SIGN_DESCRIPTION=${description}" PARENT_SCOPE)
endfunction()

# dromik_sign_target(<target> <description>): the target's file is signed as
# soon as it is linked, under that description.
function(dromik_sign_target target description)
  if(NOT DROMIK_SIGNING)
    return()
  endif()
  dromik_sign_environment(environment "${description}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${environment} "${DROMIK_SIGN_SCRIPT}" "$<TARGET_FILE:${target}>"
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()

set(DROMIK_SIGNING OFF)
if(NOT DROMIK_WINDOWS OR DROMIK_SIGN_CERT STREQUAL "")
  if(NOT DROMIK_SIGN_KEY STREQUAL "")
    message(FATAL_ERROR "DROMIK_SIGN_KEY is set without DROMIK_SIGN_CERT")
  endif()
  return()
endif()

if(NOT IS_ABSOLUTE "${DROMIK_SIGN_CERT}" OR NOT EXISTS "${DROMIK_SIGN_CERT}")
  message(FATAL_ERROR "DROMIK_SIGN_CERT names no file: \"${DROMIK_SIGN_CERT}\" (give an absolute path)")
endif()
if(NOT DROMIK_SIGN_KEY STREQUAL "" AND (NOT IS_ABSOLUTE "${DROMIK_SIGN_KEY}" OR NOT EXISTS "${DROMIK_SIGN_KEY}"))
  message(FATAL_ERROR "DROMIK_SIGN_KEY names no file: \"${DROMIK_SIGN_KEY}\" (give an absolute path)")
endif()
if(NOT DROMIK_SIGN_PASSWORD_VARIABLE MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
  message(FATAL_ERROR "DROMIK_SIGN_PASSWORD_VARIABLE must name an environment variable, not hold the password")
endif()
if(NOT DROMIK_SIGN_TIMESTAMP_URL STREQUAL "" AND NOT DROMIK_SIGN_TIMESTAMP_URL MATCHES "^https?://[^ ]+$")
  message(FATAL_ERROR "DROMIK_SIGN_TIMESTAMP_URL must be an http:// or https:// address")
endif()
find_program(DROMIK_OSSLSIGNCODE NAMES osslsigncode REQUIRED
  DOC "osslsigncode, which signs the Windows programs")
set(DROMIK_SIGNING ON)

# The settings sign.sh reads (dromik_sign_environment above).
set(DROMIK_SIGN_ENVIRONMENT
  "DROMIK_OSSLSIGNCODE=${DROMIK_OSSLSIGNCODE}"
  "DROMIK_SIGN_CERT=${DROMIK_SIGN_CERT}"
  "DROMIK_SIGN_KEY=${DROMIK_SIGN_KEY}"
  "DROMIK_SIGN_PASSWORD_VARIABLE=${DROMIK_SIGN_PASSWORD_VARIABLE}"
  "DROMIK_SIGN_TIMESTAMP_URL=${DROMIK_SIGN_TIMESTAMP_URL}"
  "DROMIK_SIGN_INFO_URL=${DROMIK_SERVICE_ORIGIN}")
set(DROMIK_SIGN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/sign.sh")

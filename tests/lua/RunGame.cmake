# Runs one script test game with the player and checks its exit status and output.
#   PLAYER, GAME, DATA, FRAMES    the player, the game folder, a fresh data folder, frames to run
#   EXPECT_STATUS                  the exact exit status the player must give (default 0)
#   EXPECT_OUTPUT                  a regular expression standard output must match (optional)
#   EXPECT_ERROR                   a regular expression standard error must match (optional)
#   REFUSE_ERROR                   a regular expression standard error must not match (optional)
#   STORED                         a folder copied into DATA/assets/Lua, the stored scripts (optional)
#   KIT                            the TestKit module, stored at the script root
#   EXTRA                          more player options, ';'-separated (optional)
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/assets/Lua")
file(COPY "${KIT}" DESTINATION "${DATA}/assets/Lua")
if(STORED)
  file(COPY "${STORED}/" DESTINATION "${DATA}/assets/Lua")
endif()
execute_process(
  COMMAND "${PLAYER}" "${GAME}" --data "${DATA}" --frames "${FRAMES}" --fixed-step ${EXTRA}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  # Room for the slowest game (every frame redrawn and compared) in a sanitizer build on 2 cores.
  TIMEOUT 280)
message("${out}")
message("${err}")
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()
# A crash or a timeout reads as a text ("Child aborted", "Process terminated due to timeout"),
# which equals no number.
if(NOT status STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "the player exited with ${status}, not ${EXPECT_STATUS}")
endif()
if(EXPECT_OUTPUT AND NOT "${out}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "standard output does not match: ${EXPECT_OUTPUT}")
endif()
if(EXPECT_ERROR AND NOT "${err}" MATCHES "${EXPECT_ERROR}")
  message(FATAL_ERROR "standard error does not match: ${EXPECT_ERROR}")
endif()
if(REFUSE_ERROR AND "${err}" MATCHES "${REFUSE_ERROR}")
  message(FATAL_ERROR "standard error matches what it must not: ${REFUSE_ERROR}")
endif()

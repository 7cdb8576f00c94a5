# Runs one script test game with the player and checks its exit status and output.
#   PLAYER, GAME, DATA, FRAMES    the player, the game folder, a fresh data folder, frames to run
#   EXPECT_FAILURE                 ON: the player must exit non-zero (default: it must exit 0)
#   EXPECT_STATUS                  the exact exit status the player must give (optional)
#   EXPECT_OUTPUT                  a regular expression standard output must match (optional)
#   EXPECT_ERROR                   a regular expression standard error must match (optional)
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
  TIMEOUT 120)
message("${out}")
message("${err}")
if(DEFINED EXPECT_STATUS)
  if(NOT status EQUAL EXPECT_STATUS)
    message(FATAL_ERROR "the player exited with ${status}, not ${EXPECT_STATUS}")
  endif()
elseif(EXPECT_FAILURE)
  if(status EQUAL 0)
    message(FATAL_ERROR "the player exited 0; a failed start-up was expected")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "the player exited with ${status}")
endif()
if(EXPECT_OUTPUT AND NOT "${out}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "standard output does not match: ${EXPECT_OUTPUT}")
endif()
if(EXPECT_ERROR AND NOT "${err}" MATCHES "${EXPECT_ERROR}")
  message(FATAL_ERROR "standard error does not match: ${EXPECT_ERROR}")
endif()

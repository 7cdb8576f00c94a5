# Runs the player on a game with scripted input and a capture, then checks one captured frame.
#   PLAYER, GAME, DATA, OUT     the player, the game folder, a fresh data folder, the capture folder
#   FRAMES, EVERY, INPUT        frames to run, the capture interval, the scripted input file
#   CHECK, CHECKS, FRAME        frame_check, its expectations, the frame file to check
#   EXPECT_OUTPUT               a regular expression standard output must match (optional)
#   CHECK_REDRAW                ON: every frame is also checked against a plain whole drawing
file(REMOVE_RECURSE "${DATA}" "${OUT}")
set(check_redraw)
if(CHECK_REDRAW)
  set(check_redraw --check-redraw)
endif()
execute_process(
  COMMAND "${PLAYER}" "${GAME}" --data "${DATA}" --frames "${FRAMES}" --fixed-step --input "${INPUT}"
          --capture "${OUT}" --every "${EVERY}" ${check_redraw}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
message("${out}")
message("${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the player exited with ${status}")
endif()
if(EXPECT_OUTPUT AND NOT "${out}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "standard output does not match: ${EXPECT_OUTPUT}")
endif()
if("${err}" MATCHES "\\[error\\]")
  message(FATAL_ERROR "the run logged errors")
endif()
execute_process(COMMAND "${CHECK}" "${OUT}/${FRAME}" "${CHECKS}" RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the captured frame ${OUT}/${FRAME} does not look as expected")
endif()

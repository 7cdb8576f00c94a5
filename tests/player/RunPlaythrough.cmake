# Plays the sample story headless from a scripted input file and checks what a player would see
# and hear:
#   PLAYER, GAME, WORK          the player, the game folder, a work folder (emptied first)
#   INPUT, FRAMES, EVERY        the scripted input, the frame limit, the capture interval
#   ARGS                        more player options (a list, e.g. --store%decline)
#   EXPECT                      regular expressions the log must match, in order (a list)
#   CHECK, FRAME_CHECKS         frame_check, and pairs FRAME=CHECKS (a list): each captured frame
#                               against its expectations (tests/player/FrameCheck.cpp)
#   MUSIC                       START,LENGTH in seconds: the sound there must not be silent
#   TWICE                       ON: a second run from a fresh data folder must write the same
#                               frames and the same sound, byte for byte
#   RESUME_INPUT, RESUME_EXPECT, RESUME_CHECKS
#                               a further run on the first run's data folder (the saves), with its
#                               log expectations and FRAME=CHECKS pairs
# Lists are given with "%" between their items (a ";" would split the test's command line).
# The runs must end with status 0 and log no error line.
foreach(var ARGS EXPECT FRAME_CHECKS RESUME_EXPECT RESUME_CHECKS)
  string(REPLACE "%" ";" ${var} "${${var}}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(play name input data frames)
  execute_process(
    COMMAND "${PLAYER}" "${GAME}" --data "${data}" --frames "${frames}" --fixed-step --input "${input}"
            --capture "${WORK}/${name}-frames" --every "${EVERY}" --audio-out "${WORK}/${name}.wav" ${ARGS}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 300)
  file(WRITE "${WORK}/${name}.log" "${out}\n${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the player exited with ${status}\n${out}\n${err}")
  endif()
  if("${out}${err}" MATCHES "\\[error\\]")
    message(FATAL_ERROR "${name}: the run logged errors\n${err}")
  endif()
  set(log "${out}" PARENT_SCOPE)
endfunction()

function(expect name log patterns)
  set(rest "${log}")
  foreach(pattern IN LISTS patterns)
    string(REGEX MATCH "${pattern}.*" found "${rest}")
    if(NOT found)
      message(FATAL_ERROR "${name}: the log does not show '${pattern}' (in this order); see ${WORK}/${name}.log")
    endif()
    set(rest "${found}")
  endforeach()
endfunction()

function(check_frames name pairs)
  foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 frame)
    list(GET parts 1 checks)
    execute_process(COMMAND "${CHECK}" "${WORK}/${name}-frames/${frame}" "${checks}" RESULT_VARIABLE checked)
    if(NOT checked EQUAL 0)
      message(FATAL_ERROR "${name}: ${WORK}/${name}-frames/${frame} does not look as ${checks} expects")
    endif()
  endforeach()
endfunction()

play(first "${INPUT}" "${WORK}/data" "${FRAMES}")
expect(first "${log}" "${EXPECT}")
check_frames(first "${FRAME_CHECKS}")

if(MUSIC)
  string(REPLACE "," ";" music "${MUSIC}")
  list(GET music 0 start)
  list(GET music 1 length)
  execute_process(COMMAND sox "${WORK}/first.wav" -n trim ${start} ${length} stat
                  RESULT_VARIABLE status ERROR_VARIABLE stat)
  string(REGEX MATCH "RMS +amplitude: +([0-9.]+)" rms "${stat}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 LESS 0.005)
    message(FATAL_ERROR "the music from ${start} s for ${length} s is silent or nearly:\n${stat}")
  endif()
  message(STATUS "music from ${start} s: ${rms}")
endif()

if(TWICE)
  play(second "${INPUT}" "${WORK}/data-second" "${FRAMES}")
  file(GLOB frames RELATIVE "${WORK}/first-frames" "${WORK}/first-frames/*.png")
  list(LENGTH frames count)
  if(count EQUAL 0)
    message(FATAL_ERROR "the first run captured no frame")
  endif()
  foreach(frame IN LISTS frames)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first-frames/${frame}"
                            "${WORK}/second-frames/${frame}" RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "the two runs differ in ${frame}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first.wav" "${WORK}/second.wav"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the two runs' sound differs")
  endif()
  message(STATUS "two runs: the same ${count} frames and the same sound")
endif()

if(RESUME_INPUT)
  play(resume "${RESUME_INPUT}" "${WORK}/data" 600)
  expect(resume "${log}" "${RESUME_EXPECT}")
  check_frames(resume "${RESUME_CHECKS}")
endif()

# A story file with a mistake stops the sample at start-up with the file and the step at fault:
# a copy of the game (WORK/game) gets the story with one jump changed to a scene that does not
# exist, is packed with PACK, and the player must fail naming the step.
#   PLAYER, PACK, GAME, WORK
file(REMOVE_RECURSE "${WORK}")
file(COPY "${GAME}/" DESTINATION "${WORK}/game")
file(READ "${WORK}/game/Assets/Story/Story.lua" story)
string(REPLACE "{ go = \"forest\" }" "{ go = \"forrest\" }" broken "${story}")
if(broken STREQUAL story)
  message(FATAL_ERROR "the story has no jump to the forest to break")
endif()
file(WRITE "${WORK}/game/Assets/Story/Story.lua" "${broken}")
execute_process(COMMAND "${PACK}" "${WORK}/game/Assets" "${WORK}/game/StaticAssets" RESULT_VARIABLE packed
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "the copy did not pack: ${err}")
endif()
execute_process(COMMAND "${PLAYER}" "${WORK}/game" --data "${WORK}/data" --frames 30 --fixed-step
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(status EQUAL 0)
  message(FATAL_ERROR "the player started a broken story:\n${out}")
endif()
if(NOT err MATCHES "Story/Story.lua: scenes.harbour.steps\\[[0-9]+\\]: goes to no label or scene: forrest")
  message(FATAL_ERROR "the error does not name the step at fault:\n${err}")
endif()

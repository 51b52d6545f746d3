# One browser test of an exported page (see CMakeLists.txt beside this file).
# Inputs: MEVOK, NODE, NODE_PATH, PYTHON, HOME, WORK, HERE, KIND (persist, fit
# or replay), GAME (a game folder), and for a replay REPLAY, FRAMES and
# optionally FILES (a folder put into the game's files folder on both sides).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{NODE_PATH} ${NODE_PATH})
execute_process(COMMAND ${MEVOK} --home ${HOME} --export-web ${GAME} ${WORK}/page RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--export-web failed (${rc})")
endif()
if(KIND STREQUAL "persist")
  execute_process(COMMAND ${NODE} ${HERE}/web_page_test.js persist ${WORK}/page RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the saved count did not survive the reload")
  endif()
  return()
endif()
if(KIND STREQUAL "fit")
  execute_process(COMMAND ${NODE} ${HERE}/web_page_test.js fit ${WORK}/page RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the page does not show the whole game")
  endif()
  return()
endif()
# The desktop player, headless on a copy of the game (it writes files/).
get_filename_component(name ${GAME} NAME)
file(COPY ${HOME}/kernel ${HOME}/tones.wdt DESTINATION ${WORK}/home)
file(COPY ${GAME} DESTINATION ${WORK}/home/Games PATTERN files EXCLUDE)
if(FILES)
  file(COPY ${FILES}/ DESTINATION ${WORK}/home/Games/${name}/files)
endif()
execute_process(COMMAND ${MEVOK} --home ${WORK}/home --headless --frames ${FRAMES} --input ${REPLAY}
                        --screenshot ${WORK}/desktop.png ${WORK}/home/Games/${name}/default.mevokprj
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the desktop replay failed (${rc})")
endif()
execute_process(COMMAND ${NODE} ${HERE}/web_page_test.js replay ${WORK}/page ${REPLAY} ${FRAMES} ${WORK}/web.png
                        ${FILES} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay in the browser failed (${rc})")
endif()
# The two screenshots are the same file, byte for byte; when they are not,
# the pixels that differ are named first.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/desktop.png ${WORK}/web.png RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  execute_process(COMMAND ${PYTHON} ${HERE}/png_compare.py ${WORK}/desktop.png ${WORK}/web.png)
  message(FATAL_ERROR "the browser's screenshot differs from the desktop's")
endif()

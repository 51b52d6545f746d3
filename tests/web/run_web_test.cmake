# One test of the web player (see CMakeLists.txt beside this file): an
# exported page in the browser, or a script or a game under node.
# Inputs: MEVOK, NODE, NODE_PATH, PYTHON, HOME, WORK, HERE, KIND (script,
# headless, persist, fit, audio or replay), GAME (a game folder, or the script
# file), for a script EXPECTED, for a headless run EXPECTED and FRAMES, and
# for a replay REPLAY, FRAMES and
# optionally FILES (a folder put into the game's files folder on both sides).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{NODE_PATH} ${NODE_PATH})
# The game (GAME) played headless by the web player under node for FRAMES
# frames: what it says on standard error is what EXPECTED holds.
if(KIND STREQUAL "headless")
  execute_process(COMMAND ${NODE} --no-experimental-fetch $ENV{MEVOK_WEB_PLAYER}/mevok-node.js --home ${HOME}
                          --headless --frames ${FRAMES} ${GAME}/default.mevokprj
                  ERROR_FILE ${WORK}/web.err RESULT_VARIABLE rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${WORK}/web.err RESULT_VARIABLE differs)
  if(differs OR NOT rc EQUAL 0)
    file(READ ${WORK}/web.err got)
    message(FATAL_ERROR "the web player (status ${rc}) said:\n${got}")
  endif()
  return()
endif()
# A script (GAME) run by the desktop player and by the web player under node:
# both print what EXPECTED holds.
if(KIND STREQUAL "script")
  execute_process(COMMAND ${MEVOK} --home ${HOME} --console --script ${GAME} OUTPUT_FILE ${WORK}/desktop.out
                  RESULT_VARIABLE rc)
  execute_process(COMMAND ${NODE} --no-experimental-fetch $ENV{MEVOK_WEB_PLAYER}/mevok-node.js --home ${HOME} --console
                          --script ${GAME} OUTPUT_FILE ${WORK}/web.out RESULT_VARIABLE web_rc)
  foreach(side desktop web)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${WORK}/${side}.out RESULT_VARIABLE differs)
    if(differs)
      file(READ ${WORK}/${side}.out got)
      message(FATAL_ERROR "the ${side} player printed (status ${rc} ${web_rc}):\n${got}")
    endif()
  endforeach()
  return()
endif()
execute_process(COMMAND ${MEVOK} --home ${HOME} --export-web ${GAME} ${WORK}/page RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--export-web failed (${rc})")
endif()
# A test of the exported page in the browser: the node script with its
# arguments (the page's folder comes last), and what failed when it fails.
function(run_page_test failure)
  execute_process(COMMAND ${NODE} ${ARGN} ${WORK}/page RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${failure}")
  endif()
endfunction()
if(KIND STREQUAL "persist")
  run_page_test("the saved count did not survive the reload" ${HERE}/web_page_test.js persist)
  return()
elseif(KIND STREQUAL "audio")
  run_page_test("the page's sound failed its figures" ${HERE}/web_audio_test.js)
  return()
elseif(KIND STREQUAL "fit")
  run_page_test("the page does not show the whole game" ${HERE}/web_page_test.js fit)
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

# Runs one end-to-end case; see CMakeLists.txt.
set(FRAMES 60)
set(STATUS 0)
set(ARGS "")
set(PIXELS "")
set(AUDIO "")
set(SAMPLE "")
set(ENV_VARS "")
set(SAME_FILES "")
include(${CASE}/test.cmake)
if(PIXELS)
  list(APPEND ARGS --screenshot ${WORK}/screenshot.png)
endif()
if(AUDIO)
  list(APPEND ARGS --record-audio ${WORK}/audio.wav)
endif()

# A private program folder (so class files and cookies do not race with other
# tests) and a private copy of the project.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The checkout's own settings stay out of the tests.
file(COPY ${HOME}/kernel DESTINATION ${WORK}/home PATTERN Cookies.ini* EXCLUDE)
if(EXISTS ${HOME}/tones.wdt)
  file(COPY ${HOME}/tones.wdt DESTINATION ${WORK}/home)
endif()
file(COPY ${CASE}/ DESTINATION ${WORK}/project PATTERN test.cmake EXCLUDE PATTERN expected.out EXCLUDE
     PATTERN kernel_extra EXCLUDE PATTERN edited EXCLUDE PATTERN sample_files EXCLUDE)
# Kernel classes a case adds (custom resource classes, for example).
# (file(COPY) would skip a file whose time stamp equals the one it replaces.)
if(EXISTS ${CASE}/kernel_extra)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_directory ${CASE}/kernel_extra ${WORK}/home/kernel)
endif()
# A sample of the program folder (SAMPLE, a path below home/) played as it is
# shipped; PAGE then names a page below home/ (Samples/X/x.cmml).
if(SAMPLE)
  get_filename_component(sample_parent ${WORK}/home/${SAMPLE} DIRECTORY)
  file(COPY ${HOME}/${SAMPLE} DESTINATION ${sample_parent} PATTERN files EXCLUDE)
  # Files a case puts into the sample's files folder (Star Patrol's seed.txt
  # gives the same waves at every run).
  if(EXISTS ${CASE}/sample_files)
    file(COPY ${CASE}/sample_files/ DESTINATION ${WORK}/home/${SAMPLE}/files)
  endif()
endif()
if(EXISTS ${WORK}/project/Usr)
  file(RENAME ${WORK}/project/Usr ${WORK}/home/Usr)
endif()

set(page_arg "")
if(PAGE AND SAMPLE)
  set(page_arg ${WORK}/home/${PAGE})
elseif(PAGE)
  set(page_arg ${WORK}/project/${PAGE})
endif()
# FRAMES set empty runs until the player ends by itself.
set(frames_arg "")
if(NOT FRAMES STREQUAL "")
  set(frames_arg --frames ${FRAMES})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENV_VARS} ${MEVOK} --home ${WORK}/home --headless ${frames_arg} --console ${ARGS} ${page_arg}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)

# A case with a folder `edited/` is played a second time after its files have
# replaced those of the project (the cache in Temp is kept); the output of both
# runs is checked.
if(EXISTS ${CASE}/edited)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_directory ${CASE}/edited ${WORK}/project)
  execute_process(
    COMMAND ${MEVOK} --home ${WORK}/home --headless ${frames_arg} --console ${ARGS} ${page_arg}
    WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE out2
    ERROR_VARIABLE err2
    RESULT_VARIABLE status2
    TIMEOUT 100)
  string(APPEND out "--- edited\n${out2}")
  string(APPEND err "${err2}")
  if(NOT status2 STREQUAL status)
    set(status "${status} then ${status2}")
  endif()
endif()

# Without --verbose standard output holds the game's prints and the error
# reports only: nothing is filtered out.
string(REPLACE "${WORK}" "<work>" out "${out}")
set(kept "${out}")
string(REPLACE "${WORK}" "<work>" err "${err}")
if(DEFINED ERR_CONTAINS)
  string(FIND "${err}" "${ERR_CONTAINS}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "standard error lacks: ${ERR_CONTAINS}\n--- stderr\n${err}")
  endif()
endif()

file(READ ${CASE}/expected.out want)
if(NOT kept STREQUAL want)
  message(FATAL_ERROR "output differs from expected.out\n--- expected\n${want}--- got\n${kept}--- stderr\n${err}")
endif()
if(PIXELS)
  set(points "")
  set(want_pixels "")
  foreach(p IN LISTS PIXELS)
    string(REGEX REPLACE "=.*" "" point "${p}")
    list(APPEND points ${point})
    string(APPEND want_pixels "${p}\n")
  endforeach()
  execute_process(COMMAND ${PROBE} ${WORK}/screenshot.png ${points} OUTPUT_VARIABLE got_pixels RESULT_VARIABLE probe_status)
  if(NOT probe_status EQUAL 0 OR NOT got_pixels STREQUAL want_pixels)
    message(FATAL_ERROR "screenshot pixels differ\n--- expected\n${want_pixels}--- got\n${got_pixels}")
  endif()
endif()
if(AUDIO)
  set(want_audio "")
  foreach(w IN LISTS AUDIO)
    string(REGEX REPLACE "=.*" "" window "${w}")
    list(APPEND windows ${window})
    string(APPEND want_audio "${w}\n")
  endforeach()
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/wav_probe.py ${WORK}/audio.wav ${windows}
                  OUTPUT_VARIABLE got_audio RESULT_VARIABLE probe_status)
  if(NOT probe_status EQUAL 0 OR NOT got_audio STREQUAL want_audio)
    message(FATAL_ERROR "recorded audio differs\n--- expected\n${want_audio}--- got\n${got_audio}")
  endif()
endif()
foreach(pair IN LISTS SAME_FILES)
  string(REPLACE "|" ";" files "${pair}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${files} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "files differ or are missing: ${pair}")
  endif()
endforeach()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n--- stderr\n${err}")
endif()

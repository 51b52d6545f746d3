# Runs one script test: compares standard output with NAME.out, the exit
# status with NAME.status (default 0) and, when NAME.err exists, standard error
# with it (in both, the script's folder is written as <dir>).
get_filename_component(source_dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
set(expected_out "${source_dir}/${name}.out")
set(expected_status 0)
if(EXISTS "${source_dir}/${name}.status")
  file(READ "${source_dir}/${name}.status" expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()
# A private program folder (the class cache) and a private copy of the script
# (its files): nothing is written into the source tree.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/script)
file(COPY ${HOME}/kernel DESTINATION ${WORK}/home)
if(EXISTS ${HOME}/tones.wdt)
  file(COPY ${HOME}/tones.wdt DESTINATION ${WORK}/home)
endif()
file(COPY ${SCRIPT} DESTINATION ${WORK}/script)
set(dir ${WORK}/script)
execute_process(
  COMMAND ${MEVOK} --home ${WORK}/home --script ${dir}/${name}.mevok --console
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
if(NOT EXISTS "${expected_out}")
  message(FATAL_ERROR "missing ${expected_out}; the script printed:\n${out}")
endif()
file(READ "${expected_out}" want)
string(REPLACE "${dir}" "<dir>" out "${out}")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "output differs from ${name}.out\n--- expected\n${want}--- got\n${out}--- stderr\n${err}")
endif()
if(EXISTS "${source_dir}/${name}.err")
  file(READ "${source_dir}/${name}.err" want_err)
  string(REPLACE "${dir}" "<dir>" err "${err}")
  if(NOT err STREQUAL want_err)
    message(FATAL_ERROR "standard error differs from ${name}.err\n--- expected\n${want_err}--- got\n${err}")
  endif()
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}\n--- stderr\n${err}")
endif()

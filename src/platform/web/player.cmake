# The web player's two link outputs from the same libraries:
#   mevok.js + mevok.wasm   for the page: the files are written into its
#                           memory file system by the page before main runs
#                           (FS, callMain), files/ is kept in IndexedDB, and
#                           the browser calls the player once per display
#                           frame (web_run.cpp): nothing waits, no asyncify.
#   mevok-node.js + .wasm   the same player under node on the real file
#                           system, for measurements and script runs.
# SDL's audio calls these from its JavaScript (a file: the names start with $).
file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(web_common -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=16MB -sTOTAL_MEMORY=64MB)
target_link_options(mevok PRIVATE ${web_common} -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
                    -sFORCE_FILESYSTEM=1 -lidbfs.js
                    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','IDBFS']"
                    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json")
target_sources(mevok PRIVATE web_run.cpp)
target_compile_definitions(mevok PRIVATE MEVOK_PAGE_LOOP)
add_executable(mevok-node main.cpp)
target_link_libraries(mevok-node PRIVATE mevok_app)
set_target_properties(mevok-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(mevok-node PRIVATE ${web_common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
# The page that --export-web fills in, beside the player it loads.
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html.in COPYONLY)

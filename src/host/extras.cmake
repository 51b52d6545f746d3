# Script-accessible files and their streams, the cookies, the web ranking and
# the desktop's URL opener.
target_sources(mevok_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/buffered_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cookies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ranking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_file_natives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp
)

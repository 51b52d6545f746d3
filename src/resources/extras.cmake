# Custom, built-in and CMML resources, and modules (native libraries opened
# with dlopen).
target_sources(mevok_resources PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/builtin_resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
)
target_link_libraries(mevok_resources PUBLIC ${CMAKE_DL_LIBS})

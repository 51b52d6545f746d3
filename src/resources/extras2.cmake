# Generators, page reconstruction and the page hash (CRC-32 from zlib).
find_package(ZLIB REQUIRED)
target_sources(mevok_resources PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/generator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/page_hash.cpp
)
target_link_libraries(mevok_resources PRIVATE ZLIB::ZLIB)

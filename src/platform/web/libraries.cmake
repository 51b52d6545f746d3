# The libraries of the web player: static WebAssembly builds from the cache
# that tools/web/build_libraries.sh fills. They stand in for the lazily opened
# system libraries (the same target names: mevok_sdl2, mevok_sdl2_image,
# mevok_cairo), and there is no fontconfig: text is drawn with the font files
# packed into the game's data file.
set(MEVOK_WEB_CACHE "$ENV{MEVOK_WEB_CACHE}" CACHE PATH "The web library cache (tools/web/build_libraries.sh)")
if(NOT MEVOK_WEB_CACHE)
  set(MEVOK_WEB_CACHE "$ENV{HOME}/.cache/mevok-web" CACHE PATH "" FORCE)
endif()
set(web_prefix "${MEVOK_WEB_CACHE}/prefix")
foreach(lib SDL2 SDL2_image cairo pixman-1 freetype png16 z onig)
  if(NOT EXISTS "${web_prefix}/lib/lib${lib}.a")
    message(FATAL_ERROR "${web_prefix}/lib/lib${lib}.a is missing: run tools/web/build_libraries.sh "
                        "(MEVOK_WEB_CACHE=${MEVOK_WEB_CACHE})")
  endif()
endforeach()
# pkg-config and find_package look only in the cache.
set(ENV{PKG_CONFIG_LIBDIR} "${web_prefix}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${web_prefix}")
set(ZLIB_ROOT "${web_prefix}")

function(mevok_web_library name)
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
mevok_web_library(mevok_sdl2 "${web_prefix}/include/SDL2" "${web_prefix}/include")
target_link_libraries(mevok_sdl2 INTERFACE "${web_prefix}/lib/libSDL2.a")
mevok_web_library(mevok_sdl2_image "${web_prefix}/include/SDL2")
target_link_libraries(mevok_sdl2_image INTERFACE "${web_prefix}/lib/libSDL2_image.a" mevok_sdl2
                      "${web_prefix}/lib/libpng16.a" "${web_prefix}/lib/libz.a")
mevok_web_library(mevok_cairo "${web_prefix}/include/cairo" "${web_prefix}/include/freetype2"
                  "${web_prefix}/include/pixman-1")
target_link_libraries(mevok_cairo INTERFACE "${web_prefix}/lib/libcairo.a" "${web_prefix}/lib/libpixman-1.a"
                      "${web_prefix}/lib/libfreetype.a" "${web_prefix}/lib/libpng16.a" "${web_prefix}/lib/libz.a")
target_compile_definitions(mevok_cairo INTERFACE MEVOK_NO_FONTCONFIG)

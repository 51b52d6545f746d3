# Run by `cmake --install` (and so by cpack): the web player, when it was
# built, goes into the program folder's web/, where an installed player's
# --export-web finds it. Without it the install goes on and says what to do.
# Inputs (set by the install code before this script): MEVOK_WEB_PLAYER_DIR,
# the web build's folder; MEVOK_WEB_DESTINATION, the program folder's web/.
set(files mevok.js mevok.wasm index.html.in)
set(missing)
foreach(file IN LISTS files)
  if(NOT EXISTS "${MEVOK_WEB_PLAYER_DIR}/${file}")
    list(APPEND missing ${file})
  endif()
endforeach()
list(JOIN missing ", " missing_text)
if(missing)
  message(STATUS "No web player in ${MEVOK_WEB_PLAYER_DIR} (lacking ${missing_text}): installed without one, "
                 "so --export-web needs MEVOK_WEB_PLAYER. To install it, run tools/web/build_web.sh, then install again.")
  return()
endif()
list(TRANSFORM files PREPEND "${MEVOK_WEB_PLAYER_DIR}/")
file(INSTALL ${files} DESTINATION "${CMAKE_INSTALL_PREFIX}/${MEVOK_WEB_DESTINATION}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# `cpack -G DEB` in the build folder makes mevok_VERSION_ARCH.deb of what
# `cmake --install` installs, under /usr.
#
# dpkg-shlibdeps finds only what the programs link (libc, zlib, libstdc++).
# The libraries the player and the MIDI player open at their first use
# (lazy_libs/lazy_libraries.cpp, lazy_libs/alsa_errors.cpp,
# midi_player/main.cpp) are named here, with the fonts and the sound font they
# read; tests/install/deb_test.sh checks that every soname opened there has
# its package in this list.
set(MEVOK_RUNTIME_PACKAGES
    libsdl2-2.0-0 libsdl2-image-2.0-0 libcairo2 libfontconfig1 libfreetype6 libpng16-16 libonig5 libasound2
    libfluidsynth3
    fluid-soundfont-gm fonts-ipafont-gothic)
list(JOIN MEVOK_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mevok)
set(CPACK_PACKAGE_VENDOR "The Mevok developers")
set(CPACK_PACKAGE_CONTACT "The Mevok developers <maintainers@users.noreply.c-seed-db8d75c6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for Mevok System games")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for Mevok System games")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Plays games made with the Mevok System: script classes, pages, sprites, a
software synthesizer and MIDI music, in an SDL2 window. Comes with two sample
games, Star Patrol and Explorer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
include(CPack)

#!/usr/bin/env bash
# Builds the libraries the web player links (zlib, libpng, FreeType, pixman,
# cairo, SDL2, SDL2_image, Oniguruma) as static WebAssembly libraries, from
# Debian's source packages, into a cache folder outside the repository:
# $MEVOK_WEB_CACHE (default ~/.cache/mevok-web). Each library is built once;
# a library whose stamp file exists is skipped. Needs emscripten and a
# deb-src entry (setup_web.sh provides both).
set -euo pipefail
cache=${MEVOK_WEB_CACHE:-$HOME/.cache/mevok-web}
src=$cache/src prefix=$cache/prefix build=$cache/build
jobs=$(nproc)
mkdir -p "$src" "$prefix" "$build"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export CFLAGS="-O2" CXXFLAGS="-O2"
# emscripten's optimiser (any link at -O1 and above) runs on acorn.
if [[ ! -d $cache/node_modules/acorn ]]; then npm install --silent --prefix "$cache" acorn >/dev/null; fi
export NODE_PATH=$cache/node_modules

# The unpacked source folder of a Debian source package (fetched when missing).
source_of() {  # package, folder glob
  local package=$1 glob=$2
  if ! compgen -G "$src/$glob" >/dev/null; then
    (cd "$src" && apt-get source -qq "$package" >/dev/null 2>&1)
  fi
  compgen -G "$src/$glob" | grep -v '\.' | head -1 || compgen -G "$src/$glob" | head -1
}

done_stamp() { [[ -f $prefix/.built-$1 ]]; }
mark_done() { touch "$prefix/.built-$1"; echo "web libraries: $1 built"; }

cmake_library() {  # name, source folder, cmake arguments...
  local name=$1 dir=$2; shift 2
  done_stamp "$name" && return 0
  emcmake cmake -S "$dir" -B "$build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build/$name.log" 2>&1
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1
  cmake --install "$build/$name" >>"$build/$name.log" 2>&1
  mark_done "$name"
}

# Only the library's own folder is built and installed (the tests and tools
# beside it do not link for the web), then its pkg-config file when that lies
# at the top (pixman's; cairo's is installed with its folder).
configure_library() {  # name, source folder, library folder, configure arguments...
  local name=$1 dir=$2 lib=$3; shift 3
  done_stamp "$name" && return 0
  rm -rf "$build/$name" && cp -a "$dir" "$build/$name"
  # An older config.sub does not know the emscripten system; pixman's does.
  local sub
  for sub in $(find "$build/$name" -name config.sub); do cp "$(source_of pixman 'pixman-*')/config.sub" "$sub"; done
  # Debian's patches leave configure.ac and Makefile.am newer than what was
  # generated from them, and make would then call an automake that is not
  # installed: give the whole tree one time.
  find "$build/$name" -type f -exec touch -d @1700000000 {} +
  (cd "$build/$name" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
     --enable-static --disable-shared "$@" && emmake make -j "$jobs" -C "$lib" && emmake make -C "$lib" install &&
     if grep -q '^install-pkgconfigDATA:' Makefile; then emmake make install-pkgconfigDATA; fi) >"$build/$name.log" 2>&1
  mark_done "$name"
}

# FreeType's rasterizer flattens curves by forward differences (DDA) on x86-64
# and 64-bit ARM and by bisection elsewhere, wasm32 included; the two put a
# few antialiased pixels of a curved glyph one step apart. The web build takes
# the desktop's way: a copy of the source with wasm32 added to the DDA hosts
# (64-bit arithmetic there as well, so the same coverage to the bit).
freetype_source() {
  local dir=$build/freetype-source
  if [[ ! -f $dir/.patched ]]; then
    rm -rf "$dir" && cp -a "$(source_of freetype 'freetype-*')" "$dir"
    sed -i 's/^    defined( _M_ARM64 )$/    defined( _M_ARM64 ) || defined( __EMSCRIPTEN__ )/' "$dir/src/smooth/ftgrays.c"
    grep -q 'defined( __EMSCRIPTEN__ )' "$dir/src/smooth/ftgrays.c" ||
      { echo "web libraries: FreeType's curve flattening choice not found in ftgrays.c" >&2; return 1; }
    touch "$dir/.patched"
  fi
  echo "$dir"
}

# Two independent chains side by side (SDL2's configure alone takes minutes):
# the drawing libraries, each on the one before, and SDL2 with its image
# library (which waits for the first chain's libpng).
drawing_libraries() {
  # zlib's own configure (the Debian sources lack the files its CMake list names).
  if ! done_stamp zlib; then
    rm -rf "$build/zlib" && cp -a "$(source_of zlib 'zlib-*')" "$build/zlib"
    (cd "$build/zlib" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
       emmake make install) >"$build/zlib.log" 2>&1
    mark_done zlib
  fi
  cmake_library libpng "$(source_of libpng1.6 'libpng1.6-*')" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  local freetype
  freetype=$(freetype_source)
  cmake_library freetype-dda "$freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DCMAKE_C_FLAGS="-include unistd.h -include fcntl.h"
  configure_library pixman "$(source_of pixman 'pixman-*')" pixman --disable-gtk --disable-libpng --disable-openmp \
    --disable-timers
  configure_library cairo "$(source_of cairo 'cairo-*')" src --enable-xlib=no --enable-xcb=no --enable-gl=no \
    --enable-ft=yes --enable-fc=no --enable-png=yes --enable-script=no --enable-ps=no --enable-pdf=no \
    --enable-svg=no --enable-interpreter=no --enable-trace=no --enable-gobject=no --disable-valgrind \
    --enable-symbol-lookup=no ax_cv_c_float_words_bigendian=no
}
input_libraries() {
  cmake_library onig "$(source_of libonig 'libonig-*')" -DINSTALL_DOCUMENTATION=OFF -DBUILD_TEST=OFF
  cmake_library sdl2 "$(source_of libsdl2 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  until done_stamp libpng || ! kill -0 "$drawing" 2>/dev/null; do sleep 2; done
  done_stamp libpng || return 1
  cmake_library sdl2_image "$(source_of libsdl2-image 'libsdl2-image-*')" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
drawing_libraries & drawing=$!
input_libraries & input=$!
status=0
wait $drawing || status=$?
wait $input || status=$?
if (( status )); then
  echo "web libraries: a build failed; its log is in $build/NAME.log" >&2
  exit $status
fi
echo "web libraries: all in $prefix"

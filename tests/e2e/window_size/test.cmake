# Window.setSize with and without the follow flag, and a drag's mouse globals.
set(PAGE size.cmml)
set(FRAMES 10)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "0,0=FF0000" "299,179=FF0000" "300,0=outside" "0,180=outside")

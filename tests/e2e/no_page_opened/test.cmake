# A running red page opens a page whose class does not compile: the screen
# turns white (outside the busy indicator's corner) instead of keeping red.
set(PAGE a.cmml)
set(FRAMES 40)
set(STATUS 2)
set(PIXELS "0,0,560x380/FFFFFF=blank" "0,0,530x400/FFFFFF=blank")

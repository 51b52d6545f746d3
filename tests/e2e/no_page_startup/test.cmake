# A start-up page whose only class does not compile: no page runs, and the
# screen is white (outside the busy indicator's corner), not black.
set(PAGE page.cmml)
set(FRAMES 20)
set(STATUS 2)
set(PIXELS "0,0,560x380/FFFFFF=blank" "0,0,530x400/FFFFFF=blank")

# F9 in a replay shows the console overlay over the lower three fifths of the
# game: the page's print, its error report (in the error colour) and the
# report's trace lines (in the trace colour) are drawn there; the game area
# above stays as the game drew it.
set(PAGE page.cmml)
set(FRAMES 10)
set(STATUS 2)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "30,30=202020" "0,0,560x158/202020=blank"
  "0,160,560x240~E6E6E6=near" "0,160,560x240~FF7366=near" "0,160,560x240~F2BF73=near")

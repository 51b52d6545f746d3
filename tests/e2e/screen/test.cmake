# Drawing, patterns and input, headless: a replayed key and presses, and the
# screenshot's pixels (PIXELS: x,y=RRGGBB).
set(PAGE screen.cmml)
set(FRAMES 14)
set(STATUS 2)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS
  "100,100=00FF00" "139,139=00FF00" "140,140=202020" "99,120=202020"
  "281,190=FFFFFF" "287,195=DC0000" "280,190=202020" "319,209=FFFFFF" "320,209=202020")

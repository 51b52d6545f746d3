# The input box answered by typing and Enter, by Escape and by its close box,
# read at once after opening, and shown over the game in the screenshot: the
# title, label, text and button captions inked, the rest of its title bar and
# client plain, the game's box beside it.
set(PAGE page.cmml)
set(FRAMES 20)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "30,30=00FF00" "200,300=202020" "133,142=2B579A"
  "134,140,60x16/2B579A=ink" "250,142,100x12/2B579A=blank"
  "138,164,70x18/F0F0F0=ink" "200,170,100x12/F0F0F0=blank"
  "143,190,60x15/FFFFFF=ink" "280,232,30x15/E1E1E1=ink" "345,232,60x15/E1E1E1=ink")

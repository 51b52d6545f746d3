# The selection box answered by Enter (1), Escape (2), a click on the fourth
# button where the hidden third would be (4) and its close box (-1); read at
# once after opening it gives 0, and an open with five arguments keeps the
# last answer. The screenshot shows the box over the game with its title,
# message and button captions inked.
set(PAGE page.cmml)
set(FRAMES 24)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "30,30=00FF00" "200,300=202020"
  "146,150,50x14/2B579A=ink" "200,150,150x14/2B579A=blank"
  "155,180,60x18/F0F0F0=ink" "250,180,120x18/F0F0F0=blank"
  "175,220,40x15/E1E1E1=ink" "258,220,40x15/E1E1E1=ink" "340,220,40x15/E1E1E1=ink")

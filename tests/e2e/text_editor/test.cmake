# The text editor closes when a click goes to the game and at Escape, and its
# text stays readable after it closed; the screenshot shows it open over the
# game, its text inked on its white field.
set(PAGE page.cmml)
set(FRAMES 14)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "30,30=00FF00" "100,149=202020" "100,150=FFFFFF" "299,173=FFFFFF"
  "102,152,80x20/FFFFFF=ink" "220,152,70x20/FFFFFF=blank")

# The second sample as shipped: the map panel scrolled 120 pixels by the
# replay (water now at 190,50), presses on the panel's view reaching the map
# object (the tile named, clicks counted in a HashTable), and the compass
# turned toward the last press, drawn scaled and translucent (its yellow head
# lower left of its centre, the shaft blended with the grass). The input box
# stays unanswered headless: the dialogs' own tests answer it.
set(SAMPLE Samples/Explorer)
set(PAGE Samples/Explorer/explorer.cmml)
set(FRAMES 200)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "190,50=1E50D5" "100,100=289E32" "486,75=9CC637" "520,42=9CCFA1")
set(AUDIO "0.5-1.9=quiet" "2.5-5.0=loud")

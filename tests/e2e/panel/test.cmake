# Panels: drawing into one, reading pixels, growing, saving and loading inside
# the page's files folder, and showing it as a map scrolled by (10, 0).
set(PAGE panel.cmml)
set(FRAMES 4)
set(PIXELS "100,100=FF0000" "153,100=FF0000" "154,100=0000FF" "163,100=0000FF" "164,100=000000" "100,131=00FF00")

# The kernel's drawing wrappers with their optional arguments left out draw
# what the full calls draw: the two halves of the screenshot are equal, and
# each row has something drawn in it.
set(PAGE defaults.cmml)
set(FRAMES 5)
set(PIXELS
  "0,0,280x400@280,0=same"
  "40,10,60x40/202020=ink" "10,60,100x20/202020=ink" "10,98,190x14/202020=ink"
  "10,120,160x30/202020=ink" "50,170,40x20/202020=ink" "10,200,100x20/202020=ink"
  "10,250,60x30/202020=ink")

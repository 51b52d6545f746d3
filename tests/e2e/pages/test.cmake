set(PAGE a.cmml)
set(FRAMES 12)

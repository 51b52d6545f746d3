set(PAGE page.cmml)
set(FRAMES 8)
set(STATUS 2)

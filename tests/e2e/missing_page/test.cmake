set(PAGE page.cmml)
set(FRAMES 4)
set(STATUS 2)

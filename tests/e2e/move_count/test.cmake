set(PAGE page.cmml)
set(FRAMES 20)

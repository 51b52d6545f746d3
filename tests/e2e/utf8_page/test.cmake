# A page and a class saved as UTF-8 are read as UTF-8.
set(PAGE page.cmml)
set(FRAMES 2)

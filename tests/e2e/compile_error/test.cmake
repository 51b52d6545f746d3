# A page whose class does not compile stays loaded, reports the error, and no
# Boot object starts: the run goes on without frames doing anything.
set(PAGE page.cmml)
set(FRAMES 5)
set(STATUS 2)

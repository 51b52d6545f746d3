# The last warning is forgotten when a page loads: a new page shows a warning
# that the previous page showed, once.
set(PAGE first.cmml)
set(FRAMES 6)
set(STATUS 2)

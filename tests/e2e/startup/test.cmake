# No page on the command line: the start-up project's mainPage opens.
set(FRAMES 160)

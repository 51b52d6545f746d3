# The start-up project's mainPage names no page entry (a typo): no page opens,
# and the player says which name is wrong and which pages there are, once,
# with an exit status that tells an error was reported.
set(FRAMES 30)
set(STATUS 2)

# A page named on the command line that does not exist is passed over (the
# start-up project plays; here it has no page), and standard error says so.
set(PAGE nothere.cmml)
set(FRAMES 3)
set(ERR_CONTAINS "no such page file: <work>/project/nothere.cmml")

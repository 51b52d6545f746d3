# A UTF-8 project's print and error report, in a class whose file name, class
# name and field names are UTF-8: the report's column counts characters.
set(PAGE main.cmml)
set(FRAMES 3)
set(STATUS 2)
set(ERR_CONTAINS "Café.mevok:6:11)")

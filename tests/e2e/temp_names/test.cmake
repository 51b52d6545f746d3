# Sources and pages whose names in Temp would be equal by the documented rule
# alone (a/bc and ab/c; Dup and dup) keep cache files of their own.
set(PAGE Dup.cmml)
set(FRAMES 6)

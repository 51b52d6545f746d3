# BGM and SoundEffect with missing or damaged files: a warning each, naming
# the file and what is wrong, with the script's place on standard error.
set(PAGE page.cmml)
set(FRAMES 20)
set(STATUS 2)
set(ERR_CONTAINS "at project.classes.Sounds (<work>/project/Sounds.mevok:5:3)")

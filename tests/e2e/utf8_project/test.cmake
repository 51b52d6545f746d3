# A UTF-8 project: strings, its page's values, a file written and read back,
# text typed into the input box and drawn text are UTF-8 throughout.
set(PAGE words.cmml)
set(FRAMES 12)
set(ARGS --input ${WORK}/project/input.txt)
# The line inked where each script is drawn (café, 日本語, the snowman), and
# nothing after it; the typed name below it.
set(PIXELS "10,100,70x30/000000=ink" "250,100,95x30/000000=ink" "408,98,36x36/000000=ink"
  "450,98,100x36/000000=blank" "120,160,60x30/000000=ink" "200,160,200x30/000000=blank")

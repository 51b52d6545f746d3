# The start-up game through all its pages: title, play (a score made), Esc
# to give up, the game-over page saving the high score, and back to the title,
# which reads it from its file. The sound: the music of the title and play
# pages, silence when the game-over page stops it, then that page's bang
# (an effect), silence, and the title music again.
set(SAMPLE Usr)
set(FRAMES 500)
set(ARGS --input ${WORK}/project/input.txt)
set(AUDIO "2.5-7.0=loud" "7.65-8.0=quiet" "8.1-8.3=loud" "8.65-9.0=quiet" "9.4-10.0=loud")

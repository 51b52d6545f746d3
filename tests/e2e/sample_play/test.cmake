# The start-up game as shipped: Space on the title, then the ship fires all
# along while it moves left and up. The last frame shows the ship where the
# replay took it (no longer at its start, 280,360), the S of SCORE and the
# middle stroke of the 3 of "SCORE 300"; the music plays from the title on.
# A star of the field behind the game, and the band of the score line empty
# right of its text, where an enemy flies under it in this frame. The waves
# are those of seed 0 (sample_files/seed.txt).
set(SAMPLE Usr)
set(FRAMES 300)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "129,278=96E6FF" "129,286=3CC85A" "280,360=000030" "12,12=FFFFFF" "69,16=FFFFFF"
  "143,51=FFFFFF" "336,0,40x28/000030=blank")
set(AUDIO "0.5-1.9=quiet" "2.5-6.5=loud")

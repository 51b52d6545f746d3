# The player's keys in a replay: F3 pauses the game (doPause, no frames) and
# resumes it (doPauseEnd), the paused periods counting towards --frames; F5
# starts the page again; F12 writes into the pictures folder (a stand-in
# xdg-user-dir names the test's own) the same PNG --screenshot writes.
set(PAGE page.cmml)
set(FRAMES 30)
set(ARGS --input ${WORK}/project/input.txt)
set(ENV_VARS "PATH=${WORK}/project/bin:$ENV{PATH}")
set(PIXELS "50,50=FF0000" "30,30=202020")
set(SAME_FILES "${WORK}/project/pictures/mevok-0001.png|${WORK}/screenshot.png")

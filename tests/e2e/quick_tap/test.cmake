# Keys tapped within one frame read as pressed in that frame, then released.
set(PAGE page.cmml)
set(FRAMES 12)
set(ARGS --input ${WORK}/project/input.txt)

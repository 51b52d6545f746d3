# A page edited after it was played plays what it says now: the reconstruction
# file in Temp is rebuilt when the page's hash changed.
set(PAGE page.cmml)
set(FRAMES 3)

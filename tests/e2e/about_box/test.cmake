# F10, H and A in a replay open the menu, its Help menu and the about box;
# while either is open the game runs no frames (frames 4 to 9 and from 14 on
# are held), and Escape closes the box. The screenshot shows the box over the
# dimmed game with the project's title, author and licence inked.
set(FRAMES 20)
set(ARGS --input ${WORK}/project/input.txt)
set(PIXELS "30,30=00B300" "300,60=2B579A"
  "95,54,150x14/2B579A=ink" "300,54,140x14/2B579A=blank"
  "170,81,80x15/F0F0F0=ink" "260,81,150x15/F0F0F0=blank" "170,117,80x15/F0F0F0=ink"
  "104,210,80x14/FFFFFF=ink" "250,230,150x30/FFFFFF=blank" "400,322,40x14/E1E1E1=ink")

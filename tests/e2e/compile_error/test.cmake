# A page whose class does not compile stays loaded, reports the error, and no
# Boot object starts. Without --frames the player ends by itself, and its exit
# status says that an error was reported.
set(PAGE page.cmml)
set(FRAMES "")
set(STATUS 2)

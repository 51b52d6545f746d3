"""The swarm page's work with drawing, in pygame: N objects move and bounce
as the movers do, and every frame the 560 x 400 game area is cleared and each
object blits the colour-keyed ball (black is transparent, as in the player).
Spawned 500 a frame, then FRAMES frames are counted, as the page does.
usage: python3 swarm_pygame.py N FRAMES   (SDL_VIDEODRIVER=dummy: no window)
"""
import os
import random
import sys

os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
os.environ["PYGAME_HIDE_SUPPORT_PROMPT"] = "1"
import pygame  # noqa: E402

n, frames = int(sys.argv[1]), int(sys.argv[2])
pygame.display.init()
pygame.display.set_mode((560, 400))
area = pygame.Surface((560, 400)).convert()
ball = pygame.image.load(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ball.png")).convert()
ball.set_colorkey((0, 0, 0))
half = ball.get_width() // 2


class Mover:
    __slots__ = ("x", "y", "vx", "vy", "moves", "first")

    def __init__(self, frame):
        self.x, self.y = random.randrange(640), random.randrange(480)
        self.vx, self.vy = random.randrange(7) - 3, random.randrange(7) - 3
        self.moves, self.first = 0, frame


movers = []
frame = moves = missed = 0
start = -1
moves0 = 0
total = (n + 499) // 500 + frames
blit = area.blit
for _ in range(total):
    frame += 1
    for _ in range(min(500, n - len(movers))):
        movers.append(Mover(frame))
    if start < 0 and len(movers) >= n:
        start, moves0 = frame, moves
    if start >= 0 and frame == start + frames:
        print("objects %d, moves in %d frames %d, missed %d" % (len(movers), frames, moves - moves0, missed))
    area.fill((0, 0, 0))
    for o in movers:
        o.x += o.vx
        o.y += o.vy
        if o.x < 8 or o.x > 632:
            o.vx = -o.vx
        if o.y < 8 or o.y > 472:
            o.vy = -o.vy
        o.moves += 1
        moves += 1
        if o.moves != frame - o.first + 1:
            missed += 1
        blit(ball, (o.x - half, o.y - half))

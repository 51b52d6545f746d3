-- The swarm page's work in Lua: one coroutine per object, resumed once per
-- frame by a scheduler that, like the player's boot loop, then drops the
-- finished ones. usage: lua5.4 swarm.lua N FRAMES [DRAW]
-- DRAW 1 collects a sprite record per object and frame, the stand-in of the
-- player's sprite list (the drawing itself is the screen's baseline).
local n, frames, draw = tonumber(arg[1]), tonumber(arg[2]), tonumber(arg[3] or 0) == 1

local procs, chars = {}, {}
local frame, moves, missed = 0, 0, 0
local sprites, nsprites = {}, 0

local function draw_sprite(x, y, p, f, z)
  nsprites = nsprites + 1
  local s = sprites[nsprites]
  if not s then s = {}; sprites[nsprites] = s end
  s.x, s.y, s.p, s.f, s.z = x, y, p, f, z
end

local function mover()
  local o = {x = math.random(0, 639), y = math.random(0, 479),
             vx = math.random(0, 6) - 3, vy = math.random(0, 6) - 3,
             moves = 0, first = frame, p = 0, f = 0, zOrder = 0, dead = false}
  chars[#chars + 1] = o
  return coroutine.create(function()
    while true do
      o.x = o.x + o.vx
      o.y = o.y + o.vy
      if o.x < 8 or o.x > 632 then o.vx = -o.vx end
      if o.y < 8 or o.y > 472 then o.vy = -o.vy end
      o.moves = o.moves + 1
      moves = moves + 1
      if o.moves ~= frame - o.first + 1 then missed = missed + 1 end
      if draw then draw_sprite(o.x, o.y, o.p, o.f, o.zOrder) end
      coroutine.yield()
    end
  end)
end

local made, start, moves0 = 0, -1, 0
local function spawner()
  while true do
    frame = frame + 1
    local i = 0
    while made < n and i < 500 do
      procs[#procs + 1] = mover()
      made = made + 1
      i = i + 1
    end
    if start < 0 and made >= n then start, moves0 = frame, moves end
    if start >= 0 and frame == start + frames then
      print(string.format("objects %d, moves in %d frames %d, missed %d", made, frames, moves - moves0, missed))
    end
    coroutine.yield()
  end
end

procs[1] = coroutine.create(spawner)
chars[1] = {dead = false}
local resume, status = coroutine.resume, coroutine.status
-- Frames until the spawner has printed: the spawning frames and FRAMES more.
local total = math.ceil(n / 500) + frames
for _ = 1, total do
  nsprites = 0
  local i = 1
  while i <= #procs do
    resume(procs[i])
    i = i + 1
  end
  for j = #procs, 1, -1 do
    if status(procs[j]) == "dead" then table.remove(procs, j) end
  end
  for j = #chars, 1, -1 do
    if chars[j].dead then table.remove(chars, j) end
  end
end

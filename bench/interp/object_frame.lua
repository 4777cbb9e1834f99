-- An object-heavy frame loop: 300 particles with five methods, two called through self.
local Particle = {}
Particle.__index = Particle
function Particle.new(k)
    return setmetatable({x = (k * 37) % 320 + 0.5, y = (k * 91) % 240 + 0.25,
                         vx = k % 7 - 3.0, vy = k % 5 - 2.0}, Particle)
end
function Particle:step(dt)
    self:accelerate(dt)
    self.x = self.x + self.vx * dt
    self.y = self.y + self.vy * dt
    self:bounce()
end
function Particle:accelerate(dt)
    self.vy = self.vy + 9.81 * dt
    self.vx = self.vx * 0.999
end
function Particle:bounce()
    if self.x < 0.0 then
        self.x = -self.x
        self.vx = -self.vx
    end
    if self.x > 320.0 then
        self.x = 640.0 - self.x
        self.vx = -self.vx
    end
    if self.y > 240.0 then
        self.y = 480.0 - self.y
        self.vy = -self.vy * 0.9
    end
end
function Particle:energy()
    return 0.5 * (self.vx * self.vx + self.vy * self.vy)
end
function Particle:near(other)
    local dx = self.x - other.x
    local dy = self.y - other.y
    return dx * dx + dy * dy < 25.0
end
local parts = {}
for k = 0, 299 do parts[k] = Particle.new(k) end
local energy = 0.0
local near = 0
for frame = 0, 1999 do
    for k = 0, 299 do
        local p = parts[k]
        p:step(0.05)
        energy = energy + p:energy()
        if p:near(parts[(k + 1) % 300]) then near = near + 1 end
    end
end
assert(near == 945 and energy > 84784812.0 and energy < 84784814.0)

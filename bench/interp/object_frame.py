# An object-heavy frame loop: 300 particles with five methods, two called through self.
class Particle:
    def __init__(self, k):
        self.x = (k * 37) % 320 + 0.5
        self.y = (k * 91) % 240 + 0.25
        self.vx = k % 7 - 3.0
        self.vy = k % 5 - 2.0
    def step(self, dt):
        self.accelerate(dt)
        self.x = self.x + self.vx * dt
        self.y = self.y + self.vy * dt
        self.bounce()
    def accelerate(self, dt):
        self.vy = self.vy + 9.81 * dt
        self.vx = self.vx * 0.999
    def bounce(self):
        if self.x < 0.0:
            self.x = -self.x
            self.vx = -self.vx
        if self.x > 320.0:
            self.x = 640.0 - self.x
            self.vx = -self.vx
        if self.y > 240.0:
            self.y = 480.0 - self.y
            self.vy = -self.vy * 0.9
    def energy(self):
        return 0.5 * (self.vx * self.vx + self.vy * self.vy)
    def near(self, other):
        dx = self.x - other.x
        dy = self.y - other.y
        return dx * dx + dy * dy < 25.0

def main():
    parts = [Particle(k) for k in range(300)]
    energy = 0.0
    near = 0
    for frame in range(2000):
        for k in range(300):
            p = parts[k]
            p.step(0.05)
            energy = energy + p.energy()
            if p.near(parts[(k + 1) % 300]):
                near += 1
    assert near == 945 and 84784812.0 < energy < 84784814.0

main()

#!/usr/bin/env python3
"""Generates the game's models into Assets/Meshes/ as binary glTF.

Every model is built from a few shape helpers (lofted hulls, extruded plates, displaced spheres) and
a fixed random seed, so a run gives the same files. Each model fills the unit space of the built-in
mesh it stands in for, so the templates' scales and colliders stay as they are:

  ship_*        2.8 long, nose along +z, wings within x = +-1.2
  asteroid_*    radius about 0.5
  drone, mini_* within a unit cube
  big_enemy     2 long along z, radius about 0.5
  gold_nugget   drawn with the gold template's scale (0.6, 0.6, 0.15), so it is 4x deeper here
  *_coarse      a model's simplified copy, drawn in its place where it is small on screen
  beam_*        a unit cube's space, stretched by the beam's scale
  beacon        a unit cube's space
  stars_*       flat sheets of stars for layers under the playfield (world units, not scaled)

Run: python3 tools/art/make_models.py   (then commit Assets/Meshes/*.glb)
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402
from glb import Material, Part, add, cross, dot, normalize, scale, sub  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../Assets/Meshes")

# glTF's right is -x; the helpers below take game coordinates (+x right) and mirror on output.


def mirror(p):
    return (-p[0], p[1], p[2])


class Builder(Part):
    """A part whose helpers take game coordinates."""

    def tri(self, a, b, c, na=None, nb=None, nc=None, **kw):
        a, b, c = mirror(a), mirror(b), mirror(c)
        if na is not None:
            na, nb, nc = mirror(na), mirror(nb), mirror(nc)
        super().tri(a, b, c, na, nb, nc, **kw)


# --- shape helpers --------------------------------------------------------------------------------

def ring(z, half_w, half_h, y=0.0, x=0.0, sides=8, flat=0.0):
    """A closed section around the z axis; `flat` squares the section off (0 round, 1 diamond-flat)."""
    pts = []
    for i in range(sides):
        a = 2 * math.pi * (i + 0.5) / sides
        cx, cy = math.cos(a), math.sin(a)
        k = 1.0 + flat * (1.0 / max(abs(cx), abs(cy)) - 1.0)
        pts.append((x + cx * half_w * k, y + cy * half_h * k, z))
    return pts


def loft(part, sections, cap_front=True, cap_back=True):
    """Skins consecutive rings (equal side counts) with quads; caps the ends with fans."""
    for r0, r1 in zip(sections, sections[1:]):
        n = len(r0)
        for i in range(n):
            j = (i + 1) % n
            part.quad(r0[i], r0[j], r1[j], r1[i])
    for cap, ring_pts in ((cap_front, sections[-1]), (cap_back, sections[0])):
        if not cap:
            continue
        c = tuple(sum(p[k] for p in ring_pts) / len(ring_pts) for k in range(3))
        for i in range(len(ring_pts)):
            part.tri(c, ring_pts[i], ring_pts[(i + 1) % len(ring_pts)])


def plate(part, outline, y, thickness, taper=0.5):
    """An extruded flat polygon in the x-z plane (a wing or fin), edges bevelled by `taper`."""
    top = [(x, y + thickness * 0.5, z) for x, z in outline]
    bottom = [(x, y - thickness * 0.5, z) for x, z in outline]
    c = tuple(sum(p[k] for p in outline) / len(outline) for k in range(2))
    ct = (c[0], y + thickness * (0.5 + taper), c[1])
    cb = (c[0], y - thickness * (0.5 + taper), c[1])
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        part.tri(ct, top[i], top[j])
        part.tri(cb, bottom[j], bottom[i])
        part.quad(top[i], bottom[i], bottom[j], top[j])


def vertical_fin(part, base_z0, base_z1, tip_z, height, x=0.0, y=0.0, thickness=0.04):
    pts = [(base_z0, 0.0), (base_z1, 0.0), (tip_z, height)]
    for side in (-1, 1):
        ps = [(x + side * thickness * 0.5, y + h, z) for z, h in pts]
        part.tri(*ps)
    for a, b in zip(pts, pts[1:] + pts[:1]):
        part.quad((x - thickness / 2, y + a[1], a[0]), (x + thickness / 2, y + a[1], a[0]),
                  (x + thickness / 2, y + b[1], b[0]), (x - thickness / 2, y + b[1], b[0]))


def cylinder_z(part, x, y, z0, z1, r0, r1, sides=12, cap=True):
    loft(part, [ring(z0, r0, r0, y, x, sides), ring(z1, r1, r1, y, x, sides)], cap_front=cap, cap_back=cap)


def disc_z(part, x, y, z, r, sides=12):
    """A flat disc facing -z (an engine's glowing mouth)."""
    pts = ring(z, r, r, y, x, sides)
    for i in range(sides):
        part.tri((x, y, z), pts[(i + 1) % sides], pts[i])


def icosphere(subdiv):
    t = (1 + math.sqrt(5)) / 2
    verts = [normalize(v) for v in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                                     (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdiv):
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                verts.append(normalize(scale(add(verts[a], verts[b]), 0.5)))
                cache[key] = len(verts) - 1
            return cache[key]

        new = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            new += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new
    return verts, faces


def displaced_body(part, radius, height_of, subdiv=3, stretch=(1, 1, 1), smooth=True):
    """A sphere whose surface point for unit direction d is d * radius * height_of(d), stretched."""
    verts, faces = icosphere(subdiv)
    pos = [tuple(d[k] * radius * height_of(d) * stretch[k] for k in range(3)) for d in verts]
    normals = [(0.0, 0.0, 0.0)] * len(pos)
    for a, b, c in faces:
        n = cross(sub(pos[b], pos[a]), sub(pos[c], pos[a]))
        for i in (a, b, c):
            normals[i] = add(normals[i], n)
    for a, b, c in faces:
        # Outward winding: the face normal points away from the centre.
        if dot(cross(sub(pos[b], pos[a]), sub(pos[c], pos[a])), pos[a]) < 0:
            b, c = c, b
        if smooth:
            part.tri(pos[a], pos[b], pos[c], normalize(normals[a]), normalize(normals[b]), normalize(normals[c]))
        else:
            part.tri(pos[a], pos[b], pos[c])


def lumps(rng, count, amount):
    """Smooth random bumps: a sum of broad lobes on the sphere."""
    lobes = [(normalize((rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1))), rng.uniform(-amount, amount),
              rng.uniform(1.5, 4.0)) for _ in range(count)]

    def h(d):
        return sum(a * max(0.0, dot(d, c)) ** p for c, a, p in lobes)
    return h


def craters(rng, count, size_range, depth):
    """Bowls with raised rims at random spots."""
    spots = [(normalize((rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1))), rng.uniform(*size_range))
             for _ in range(count)]

    def h(d):
        total = 0.0
        for c, size in spots:
            x = math.acos(max(-1.0, min(1.0, dot(d, c)))) / size
            if x < 1.0:
                total -= depth * size * (1.0 - x * x) * 1.2
            elif x < 1.5:
                total += depth * size * 0.5 * math.sin((x - 1.0) / 0.5 * math.pi)
        return total
    return h


# --- ships ----------------------------------------------------------------------------------------

def engine_pods(hull_part, glow_part, positions, z0, z1, r):
    for x, y in positions:
        cylinder_z(hull_part, x, y, z0, z1, r * 0.8, r)
        disc_z(glow_part, x, y, z0 - 0.001, r * 0.75)


def canopy(part, z0, z1, y, w, h):
    loft(part, [ring(z0, w * 0.3, h * 0.2, y), ring(z0 + (z1 - z0) * 0.35, w, h, y + h * 0.4),
                ring(z1, w * 0.2, h * 0.15, y + h * 0.1)])


def ship(name, hull_color, trim_color, glow_color, build):
    hull = Builder(Material("hull", hull_color, metallic=0.55, roughness=0.35))
    trim = Builder(Material("trim", trim_color, metallic=0.3, roughness=0.45))
    glass = Builder(Material("canopy", (0.1, 0.18, 0.3), metallic=0.1, roughness=0.08,
                             emissive=(0.05, 0.2, 0.4)))
    glow = Builder(Material("engine", glow_color, emissive=glow_color, strength=2.0))
    build(hull, trim, glass, glow)
    glb.write(os.path.join(OUT, name + ".glb"), [hull, trim, glass, glow])


def ship_arrow(hull, trim, glass, glow):
    """A slim needle with swept wings and one engine: the all-rounder."""
    loft(hull, [ring(-1.2, 0.16, 0.14), ring(-0.6, 0.22, 0.18), ring(0.3, 0.18, 0.15), ring(1.4, 0.02, 0.02)])
    plate(trim, [(0.15, 0.1), (1.15, -0.85), (1.1, -1.05), (0.15, -0.7)], 0.0, 0.05)
    plate(trim, [(-0.15, 0.1), (-0.15, -0.7), (-1.1, -1.05), (-1.15, -0.85)], 0.0, 0.05)
    vertical_fin(trim, -1.15, -0.55, -1.2, 0.42, y=0.1)
    canopy(glass, -0.2, 0.6, 0.12, 0.12, 0.14)
    engine_pods(hull, glow, [(0, 0)], -1.4, -1.1, 0.14)


def ship_twin(hull, trim, glass, glow):
    """Twin booms joined by a wide wing: two bright engines far apart."""
    loft(hull, [ring(-0.6, 0.2, 0.16), ring(0.2, 0.22, 0.18), ring(1.3, 0.04, 0.04)])
    for x in (-0.75, 0.75):
        loft(hull, [ring(-1.35, 0.13, 0.13, 0, x), ring(-0.3, 0.16, 0.15, 0, x), ring(0.7, 0.03, 0.03, 0, x)])
        vertical_fin(trim, -1.3, -0.8, -1.35, 0.35, x=x, y=0.08)
    plate(trim, [(-1.0, -0.2), (1.0, -0.2), (1.0, -0.7), (-1.0, -0.7)], 0.0, 0.05)
    canopy(glass, -0.1, 0.7, 0.13, 0.13, 0.13)
    engine_pods(hull, glow, [(-0.75, 0), (0.75, 0)], -1.5, -1.3, 0.13)


def ship_delta(hull, trim, glass, glow):
    """A broad flying wing: the widest, flattest shape."""
    plate(hull, [(0.0, 1.4), (1.25, -1.0), (0.6, -0.85), (0.0, -1.1), (-0.6, -0.85), (-1.25, -1.0)], 0.0, 0.1,
          taper=1.2)
    loft(trim, [ring(-0.9, 0.25, 0.1, 0.05), ring(0.0, 0.3, 0.14, 0.07), ring(0.9, 0.06, 0.04, 0.03)])
    for x in (-1.1, 1.1):
        vertical_fin(trim, -1.0, -0.6, -1.05, 0.3, x=x)
    canopy(glass, 0.0, 0.7, 0.12, 0.1, 0.1)
    engine_pods(hull, glow, [(-0.3, 0.02), (0.3, 0.02)], -1.2, -0.9, 0.1)


def ship_forward(hull, trim, glass, glow):
    """Stubby, with forward-swept wings and a big bubble canopy."""
    loft(hull, [ring(-1.2, 0.3, 0.26), ring(-0.3, 0.36, 0.3), ring(0.6, 0.26, 0.22), ring(1.35, 0.05, 0.05)])
    plate(trim, [(0.3, -0.7), (1.2, 0.2), (1.2, 0.0), (0.3, -1.0)], -0.05, 0.06)
    plate(trim, [(-0.3, -0.7), (-0.3, -1.0), (-1.2, 0.0), (-1.2, 0.2)], -0.05, 0.06)
    canopy(glass, -0.2, 0.9, 0.2, 0.22, 0.22)
    engine_pods(hull, glow, [(-0.18, 0), (0.18, 0)], -1.4, -1.1, 0.15)


def ship_heavy(hull, trim, glass, glow):
    """A heavy gunship: square hull, four engines, short blunt wings with cannons."""
    loft(hull, [ring(-1.15, 0.38, 0.2, flat=0.8), ring(0.2, 0.4, 0.22, flat=0.8), ring(1.2, 0.16, 0.1, flat=0.6)])
    plate(trim, [(0.3, 0.2), (1.2, -0.2), (1.2, -0.9), (0.3, -1.0)], 0.0, 0.08)
    plate(trim, [(-0.3, 0.2), (-0.3, -1.0), (-1.2, -0.9), (-1.2, -0.2)], 0.0, 0.08)
    for x in (-1.1, 1.1):
        cylinder_z(hull, x, 0.0, -0.8, 0.9, 0.06, 0.05)
    canopy(glass, 0.1, 0.9, 0.18, 0.16, 0.1)
    engine_pods(hull, glow, [(-0.22, 0.08), (0.22, 0.08), (-0.22, -0.1), (0.22, -0.1)], -1.35, -1.1, 0.1)


def ship_crescent(hull, trim, glass, glow):
    """A crescent: wings curve forward around a round cockpit pod."""
    displaced_body(hull, 0.32, lambda d: 1.0, subdiv=2, stretch=(1.0, 0.8, 1.6))
    outline = []
    for i in range(9):
        a = math.pi * (0.1 + 0.8 * i / 8)
        outline.append((math.cos(a) * 1.2, 0.1 - math.sin(a) * 0.9 + 0.2))
    inner = [(x * 0.7, z * 0.7 - 0.2) for x, z in reversed(outline)]
    band = outline + inner
    # Split the band into quads between the outer and inner arcs.
    for i in range(8):
        quad = [outline[i], outline[i + 1], inner[7 - i], inner[8 - i]]
        plate(trim, quad, 0.0, 0.05, taper=0.2)
    del band
    for x in (-1.15, 1.15):
        cylinder_z(trim, x * 0.98, 0.0, -0.2, 0.6, 0.07, 0.03)
    canopy(glass, -0.1, 0.45, 0.16, 0.14, 0.12)
    engine_pods(hull, glow, [(0, 0)], -0.85, -0.5, 0.16)


# --- rocks, enemies, gold, beams ------------------------------------------------------------------

def asteroid(name, seed, color, stretch, crater_count, extra=None, metallic=0.0, roughness=0.9):
    rng = random.Random(seed)
    bumps = lumps(rng, 9, 0.22)
    holes = craters(rng, crater_count, (0.25, 0.6), 0.35)

    def h(d):
        return 1.0 + bumps(d) + holes(d)
    rock = Builder(Material("rock", color, metallic=metallic, roughness=roughness))
    displaced_body(rock, 0.46, h, subdiv=3, stretch=stretch)
    parts = [rock]
    if extra:
        parts += extra(rng, h, stretch)
    glb.write(os.path.join(OUT, name + ".glb"), parts)


def crystals(rng, h, stretch):
    """Glowing crystals jutting out of the tough rock."""
    glow = Builder(Material("crystal", (0.3, 0.9, 1.0), metallic=0.0, roughness=0.15,
                            emissive=(0.2, 0.8, 1.0), strength=1.5))
    for _ in range(7):
        d = normalize((rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1)))
        base = tuple(d[k] * 0.42 * h(d) * stretch[k] for k in range(3))
        tip = add(base, scale(d, rng.uniform(0.12, 0.22)))
        side = normalize(cross(d, (0.3, 1.0, 0.1)))
        other = cross(d, side)
        w = rng.uniform(0.04, 0.07)
        corners = [add(base, add(scale(side, w * math.cos(a)), scale(other, w * math.sin(a))))
                   for a in (0, 2.1, 4.2)]
        for i in range(3):
            glow.tri(corners[i], corners[(i + 1) % 3], tip)
    return [glow]


def spikes(part, directions, base_r, length, width):
    for d in directions:
        d = normalize(d)
        side = normalize(cross(d, (0.31, 0.93, 0.17)))
        other = cross(d, side)
        base = scale(d, base_r)
        tip = scale(d, base_r + length)
        corners = [add(base, add(scale(side, width * math.cos(a)), scale(other, width * math.sin(a))))
                   for a in (0, 1.57, 3.14, 4.71)]
        for i in range(4):
            part.tri(corners[i], corners[(i + 1) % 4], tip)


def drone():
    shell = Builder(Material("shell", (0.25, 0.28, 0.34), metallic=0.8, roughness=0.3))
    arms = Builder(Material("arms", (0.75, 0.2, 0.12), metallic=0.4, roughness=0.4))
    eye = Builder(Material("eye", (1.0, 0.15, 0.1), emissive=(1.0, 0.12, 0.05), strength=2.5))
    displaced_body(shell, 0.26, lambda d: 1.0, subdiv=2)
    spikes(arms, [(1, 0, 0.2), (-1, 0, 0.2), (0, 1, 0.2), (0, -1, 0.2), (0.7, 0.7, -0.5), (-0.7, 0.7, -0.5),
                  (0.7, -0.7, -0.5), (-0.7, -0.7, -0.5)], 0.2, 0.26, 0.07)
    # The eye looks toward the camera behind the ship (-z) and forward.
    displaced_body(eye, 0.1, lambda d: 1.0, subdiv=1, stretch=(1, 1, 0.5))
    for z in (-0.24, 0.24):
        loft(eye, [ring(z - 0.02, 0.11, 0.11), ring(z + 0.02, 0.11, 0.11)])
    glb.write(os.path.join(OUT, "drone.glb"), [shell, arms, eye])


def mini_enemy(name, hull_color, glow_color, pincers):
    hull = Builder(Material("hull", hull_color, metallic=0.6, roughness=0.3))
    glow = Builder(Material("glow", glow_color, emissive=glow_color, strength=2.0))
    if pincers:
        # A crab: a flat wedge body with two forward claws.
        loft(hull, [ring(-0.4, 0.22, 0.12, flat=0.5), ring(0.0, 0.3, 0.15, flat=0.5), ring(0.25, 0.2, 0.1, flat=0.5)])
        for side in (-1, 1):
            plate(hull, [(side * 0.2, 0.2), (side * 0.48, 0.3), (side * 0.3, 0.5), (side * 0.12, 0.3)], 0, 0.06)
            plate(hull, [(side * 0.25, -0.1), (side * 0.5, -0.3), (side * 0.45, -0.45), (side * 0.2, -0.3)], 0, 0.05)
        displaced_body(glow, 0.08, lambda d: 1.0, subdiv=1)
        for x in (-0.12, 0.12):
            disc_z(glow, x, 0.0, -0.41, 0.06)
    else:
        # A star: four blades around a glowing core, like a thrown blade.
        displaced_body(glow, 0.13, lambda d: 1.0, subdiv=2)
        for k in range(4):
            a = k * math.pi / 2 + 0.4
            c, s = math.cos(a), math.sin(a)
            perp = (-s, c)
            blade = [(c * 0.1 + perp[0] * 0.08, s * 0.1 + perp[1] * 0.08), (c * 0.5, s * 0.5),
                     (c * 0.2 - perp[0] * 0.15, s * 0.2 - perp[1] * 0.15)]
            plate(hull, blade, 0.0, 0.06)
        loft(hull, [ring(-0.08, 0.16, 0.16, sides=10), ring(0.08, 0.16, 0.16, sides=10)])
    glb.write(os.path.join(OUT, name + ".glb"), [hull, glow])


def big_enemy():
    hull = Builder(Material("hull", (0.3, 0.07, 0.09), metallic=0.7, roughness=0.35))
    armour = Builder(Material("armour", (0.18, 0.18, 0.2), metallic=0.85, roughness=0.3))
    glow = Builder(Material("glow", (1.0, 0.2, 0.05), emissive=(1.0, 0.25, 0.05), strength=2.5))
    loft(hull, [ring(-1.0, 0.38, 0.3, flat=0.3), ring(-0.5, 0.5, 0.36, flat=0.3), ring(0.4, 0.45, 0.3, flat=0.3),
                ring(1.0, 0.12, 0.1, flat=0.3)])
    plate(armour, [(0.3, 0.3), (1.0, -0.3), (1.0, -0.8), (0.3, -0.6)], 0.0, 0.08)
    plate(armour, [(-0.3, 0.3), (-0.3, -0.6), (-1.0, -0.8), (-1.0, -0.3)], 0.0, 0.08)
    vertical_fin(armour, -0.9, -0.2, -0.95, 0.55, y=0.25, thickness=0.06)
    spikes(armour, [(0.6, 0.5, 0.6), (-0.6, 0.5, 0.6), (0.8, -0.3, 0.3), (-0.8, -0.3, 0.3)], 0.35, 0.3, 0.06)
    # Cannon under the nose, glowing muzzle; a row of glowing ports; three engines.
    cylinder_z(armour, 0, -0.22, 0.3, 1.05, 0.07, 0.06)
    disc_z(glow, 0, -0.22, 1.051, 0.05)
    for x in (-0.32, 0.32):
        for z in (-0.3, 0.0, 0.3):
            loft(glow, [ring(z - 0.05, 0.03, 0.03, 0.2, x * 1.1), ring(z + 0.05, 0.03, 0.03, 0.2, x * 1.1)])
    engine_pods(armour, glow, [(-0.25, 0), (0.25, 0), (0, 0.15)], -1.1, -0.9, 0.12)
    glb.write(os.path.join(OUT, "big_enemy.glb"), [hull, armour, glow])


def gold_nugget(name, subdiv):
    rng = random.Random(11)
    bumps = lumps(rng, 12, 0.3)
    gold = Builder(Material("gold", (1.0, 0.7, 0.22), metallic=1.0, roughness=0.2, emissive=(0.3, 0.18, 0.02)))
    # The template squashes z to a quarter of x and y; stretch it back here.
    displaced_body(gold, 0.3, lambda d: 1.0 + bumps(d), subdiv=subdiv, stretch=(1.0, 0.8, 4.0), smooth=False)
    glb.write(os.path.join(OUT, name + ".glb"), [gold])


def beam(name, color, core):
    """A glowing bolt: a white-hot core inside a coloured sheath, pointed at both ends."""
    sheath = Builder(Material("sheath", color, emissive=color, strength=1.5))
    inner = Builder(Material("core", core, emissive=core, strength=3.0))
    loft(sheath, [ring(-0.5, 0.02, 0.02), ring(-0.3, 0.45, 0.45), ring(0.35, 0.45, 0.45), ring(0.5, 0.02, 0.02)])
    loft(inner, [ring(-0.52, 0.01, 0.01), ring(-0.3, 0.25, 0.25), ring(0.38, 0.25, 0.25), ring(0.52, 0.01, 0.01)])
    glb.write(os.path.join(OUT, name + ".glb"), [sheath, inner])


def beacon():
    """The survey beacon that hovers over every asteroid worth mining: it keeps its size whatever the
    rock's, so it reads as a marker, not as part of the rock."""
    frame = Builder(Material("frame", (0.7, 0.72, 0.78), metallic=0.8, roughness=0.3))
    light = Builder(Material("light", (1.0, 0.55, 0.1), emissive=(1.0, 0.55, 0.1), strength=2.5))
    displaced_body(light, 0.2, lambda d: 1.0, subdiv=2)
    loft(frame, [ring(-0.05, 0.42, 0.42, sides=16), ring(0.05, 0.42, 0.42, sides=16),
                 ring(0.05, 0.34, 0.34, sides=16), ring(-0.05, 0.34, 0.34, sides=16), ring(-0.05, 0.42, 0.42, sides=16)],
         cap_front=False, cap_back=False)
    cylinder_z(frame, 0, -0.45, -0.03, 0.03, 0.03, 0.03)
    glb.write(os.path.join(OUT, "beacon.glb"), [frame, light])


def star_layer(name, seed, count, half_x, z_range, star_size):
    """Stars scattered flat over a wide sheet facing up, to lie under the playfield: sheets at several
    depths slide past at different speeds as the camera moves, so motion reads. Three brightnesses."""
    rng = random.Random(seed)
    tints = [(1.0, 1.0, 1.0), (0.75, 0.85, 1.0), (1.0, 0.85, 0.7)]
    parts = [Builder(Material("stars%d" % i, (0, 0, 0), roughness=1.0, emissive=tints[i], strength=s))
             for i, s in enumerate((0.35, 0.7, 1.4))]
    for _ in range(count):
        x = rng.uniform(-half_x, half_x)
        z = rng.uniform(*z_range)
        s = star_size * rng.uniform(0.6, 1.4) * 0.5
        part = parts[min(2, int(rng.random() ** 2 * 3))]
        part.quad((x - s, 0, z - s), (x - s, 0, z + s), (x + s, 0, z + s), (x + s, 0, z - s))
    glb.write(os.path.join(OUT, name + ".glb"), parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    ship("ship_arrow", (0.78, 0.8, 0.86), (0.2, 0.4, 0.9), (0.4, 0.7, 1.0), ship_arrow)
    ship("ship_twin", (0.2, 0.45, 0.85), (0.85, 0.88, 0.92), (0.3, 0.9, 1.0), ship_twin)
    ship("ship_delta", (0.25, 0.7, 0.35), (0.12, 0.16, 0.14), (0.5, 1.0, 0.4), ship_delta)
    ship("ship_forward", (0.95, 0.75, 0.2), (0.25, 0.22, 0.2), (1.0, 0.6, 0.2), ship_forward)
    ship("ship_heavy", (0.8, 0.25, 0.18), (0.3, 0.3, 0.32), (1.0, 0.4, 0.15), ship_heavy)
    ship("ship_crescent", (0.6, 0.3, 0.85), (0.9, 0.85, 0.95), (0.9, 0.4, 1.0), ship_crescent)
    asteroid("asteroid_rock", 1, (0.46, 0.43, 0.4), (1.0, 0.9, 1.05), 7)
    asteroid("asteroid_sand", 2, (0.6, 0.47, 0.33), (1.15, 0.8, 0.95), 10)
    asteroid("asteroid_tough", 3, (0.2, 0.21, 0.26), (1.0, 1.0, 1.0), 5, extra=crystals, metallic=0.7,
             roughness=0.35)
    drone()
    mini_enemy("mini_crab", (0.2, 0.55, 0.75), (0.3, 0.9, 1.0), pincers=True)
    mini_enemy("mini_star", (0.75, 0.2, 0.45), (1.0, 0.3, 0.7), pincers=False)
    big_enemy()
    gold_nugget("gold_nugget", 2)
    # The same lumps on a coarser sphere (80 faces, not 320), for nuggets a few pixels across.
    gold_nugget("gold_nugget_coarse", 1)
    beacon()
    star_layer("stars_near", 31, 1200, 110, (-110, 230), 0.07)
    star_layer("stars_mid", 32, 2000, 200, (-150, 380), 0.22)
    star_layer("stars_far", 33, 3000, 400, (-250, 700), 0.7)
    beam("beam_player", (0.25, 1.0, 0.45), (0.85, 1.0, 0.9))
    beam("beam_enemy", (1.0, 0.22, 0.12), (1.0, 0.85, 0.7))


if __name__ == "__main__":
    main()

"""A small binary glTF 2.0 (.glb) writer for the art generators.

Meshes are lists of triangles with per-vertex positions, normals and optional uvs; each part has its
own metallic-roughness material. Files open in any glTF viewer or in Blender (File > Import > glTF),
so an artist can carry on from them.
"""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import png_bytes  # noqa: E402,F401  (the generators write their textures through glb)


def to_linear(c):
    """An sRGB colour component (as a picker shows it) in the linear light glTF stores."""
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


class Material:
    """Colours are given in sRGB, as chosen by eye, and stored linear."""

    def __init__(self, name, color, metallic=0.0, roughness=0.6, emissive=(0, 0, 0), strength=1.0,
                 base_texture=None, normal_texture=None, alpha=None):
        self.name = name
        self.color = tuple(to_linear(c) for c in color[:3]) + (tuple(color[3:]) or (1.0,))
        emissive = tuple(to_linear(c) for c in emissive)
        self.metallic = metallic
        self.roughness = roughness
        self.emissive = emissive
        self.strength = strength
        self.base_texture = base_texture      # PNG bytes, or an external file name (str)
        self.normal_texture = normal_texture  # the same
        self.alpha = alpha


class Part:
    """Triangles: a list of (p0, p1, p2) of 3-tuples; normals are flat unless `smooth_normals` is set."""

    def __init__(self, material):
        self.material = material
        self.positions = []
        self.normals = []
        self.uvs = []

    def tri(self, a, b, c, na=None, nb=None, nc=None, uva=(0, 0), uvb=(0, 0), uvc=(0, 0)):
        if na is None:
            n = normalize(cross(sub(b, a), sub(c, a)))
            na = nb = nc = n
        self.positions += [a, b, c]
        self.normals += [na, nb, nc]
        self.uvs += [uva, uvb, uvc]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if n == 0 else (a[0] / n, a[1] / n, a[2] / n)


def write(path, parts, generator="tools/art"):
    """Writes the parts as one mesh of one node. Coordinates: +y up, +z forward (the model's nose)."""
    blob = bytearray()
    views, accessors, images, textures = [], [], [], []
    materials, primitives, material_index = [], [], {}

    def add_view(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        blob.extend(data)
        views.append(view)
        return len(views) - 1

    def add_texture(source):
        if isinstance(source, str):
            images.append({"uri": source})
        else:
            images.append({"bufferView": add_view(source), "mimeType": "image/png"})
        textures.append({"source": len(images) - 1})
        return len(textures) - 1

    def add_material(m):
        if id(m) in material_index:
            return material_index[id(m)]
        pbr = {"baseColorFactor": list(m.color), "metallicFactor": m.metallic, "roughnessFactor": m.roughness}
        out = {"name": m.name, "pbrMetallicRoughness": pbr}
        if m.base_texture is not None:
            pbr["baseColorTexture"] = {"index": add_texture(m.base_texture)}
        if m.normal_texture is not None:
            out["normalTexture"] = {"index": add_texture(m.normal_texture)}
        if any(m.emissive):
            peak = max(m.emissive)
            out["emissiveFactor"] = [c / peak for c in m.emissive]
            strength = peak * m.strength
            if strength != 1.0:
                out["extensions"] = {"KHR_materials_emissive_strength": {"emissiveStrength": strength}}
        if m.color[3] < 1.0:
            out["alphaMode"] = "BLEND"
        materials.append(out)
        material_index[id(m)] = len(materials) - 1
        return len(materials) - 1

    def add_accessor(values, kind, target=34962):
        width = {"VEC3": 3, "VEC2": 2}[kind]
        flat = [float(c) for v in values for c in v]
        view = add_view(struct.pack("<%df" % len(flat), *flat), target)
        acc = {"bufferView": view, "componentType": 5126, "count": len(values), "type": kind}
        if kind == "VEC3":
            acc["min"] = [min(v[i] for v in values) for i in range(3)]
            acc["max"] = [max(v[i] for v in values) for i in range(3)]
        accessors.append(acc)
        return len(accessors) - 1

    for part in parts:
        if not part.positions:
            continue
        attributes = {"POSITION": add_accessor(part.positions, "VEC3"),
                      "NORMAL": add_accessor([normalize(n) for n in part.normals], "VEC3"),
                      "TEXCOORD_0": add_accessor(part.uvs, "VEC2")}
        primitives.append({"attributes": attributes, "material": add_material(part.material), "mode": 4})

    doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": [0]}],
           "nodes": [{"mesh": 0, "name": path.rsplit("/", 1)[-1].split(".")[0]}],
           "meshes": [{"primitives": primitives}], "materials": materials, "accessors": accessors,
           "bufferViews": views, "buffers": [{"byteLength": len(blob)}]}
    if images:
        doc["images"] = images
        doc["textures"] = textures
    if any("extensions" in m for m in materials):
        doc["extensionsUsed"] = ["KHR_materials_emissive_strength"]
    while len(blob) % 4:
        blob.append(0)
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)

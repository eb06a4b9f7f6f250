"""Particles: every art/particles/<name>.json becomes Resources/particles/<name>.plist with the
keys of docs/particle-format.md, each written with its declared type. One in a folder keeps its
path: art/particles/share/particle/<name>.json becomes Resources/share/particle/<name>.plist."""

import json
import os
import re

from common import art, res, write_plist, walk_files, fail

KINDS = {
    "texture": str, "maxParticles": int, "duration": float, "emissionRate": float,
    "lifespan": float, "lifespanVariance": float,
    "positionVarianceX": float, "positionVarianceY": float,
    "angle": float, "angleVariance": float, "speed": float, "speedVariance": float,
    "gravityX": float, "gravityY": float,
    "startSize": float, "startSizeVariance": float, "endSize": float, "endSizeVariance": float,
    "startSpin": float, "startSpinVariance": float, "endSpin": float, "endSpinVariance": float,
    "startColor": "color", "startColorVariance": "color", "endColor": "color", "endColorVariance": "color",
    "additive": bool,
}

COLOR = re.compile(r"^\{\s*([0-9.]+)\s*,\s*([0-9.]+)\s*,\s*([0-9.]+)\s*,\s*([0-9.]+)\s*\}$")


def convert(name, key, value):
    kind = KINDS.get(key)
    if kind is None:
        fail(f"{name}: unknown key {key}")
    if kind == "color":
        m = COLOR.match(str(value))
        if not m or not all(0 <= float(c) <= 1 for c in m.groups()):
            fail(f"{name}: {key} must be \"{{r,g,b,a}}\" with components 0..1, not {value!r}")
        return "{" + ",".join(m.groups()) + "}"
    if kind is bool:
        if not isinstance(value, bool):
            fail(f"{name}: {key} must be true or false")
        return value
    if kind is str:
        return str(value)
    return kind(value)


def main():
    names = walk_files(art("particles"), ".json")
    for name in names:
        with open(art("particles", name), encoding="utf-8") as f:
            spec = json.load(f)
        missing = sorted(set(KINDS) - set(spec))
        if missing:
            fail(f"{name}: missing keys {missing}")
        texture = spec["texture"]
        if not os.path.exists(res(texture)) and not os.path.exists(art("res", texture[:-4] + ".svg")):
            fail(f"{name}: texture {texture} is neither in Resources/ nor in art/res/")
        value = {k: convert(name, k, v) for k, v in spec.items()}
        # A system in a folder of its own keeps that path from the resource root
        # (share/particle/x.json -> share/particle/x.plist); the others go to particles/.
        out = name[:-5] + ".plist"
        write_plist(res(out) if os.sep in out else res("particles", out), value)
    print(f"particles: {len(names)} systems")


if __name__ == "__main__":
    main()

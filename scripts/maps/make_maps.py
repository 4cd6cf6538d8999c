#!/usr/bin/env python3
"""Writes the free-ride maps (assets/scenes/StuntPark.json, Trampoline.json, Rings.json) and their
shared templates (assets/templates/maps/*.json).

The maps are laid out here, in code, because their pieces line up by arithmetic: rings sit at the
top of the jump that leads to them, trampolines are spaced by the length of a bounce, pickups hang
on flight paths. Edit this file and run it (python3 scripts/maps/make_maps.py from the repository
root); the scenes' other nodes (driver, kick bar, loader) are copied from PrototypeScene so the maps
keep up with it.
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")
TEMPLATES = os.path.join(ROOT, "assets", "templates", "maps")

G = 9.81
CAR_CENTRE = 0.7  # height of the car's body centre over its wheels' contact


def v3(x, y, z):
    return [round(x, 2), round(y, 2), round(z, 2)]


def look_rotation(frm, to):
    """Euler degrees (pitch, yaw, 0) of a node at frm looking at to (+Z forward, Y up)."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return v3(pitch, yaw, 0)


def mesh(name, asset, materials, pos, rot=None, scale=None, collider=None, ground=None, shadows=True, static=True):
    """A drawn piece. collider: "mesh", "box" (a unit box scaled by the node) or None. Fixed pieces are
    static, so the renderer merges them by material."""
    comps = [{"type": "MeshHolder", "Mesh": {"asset": asset}},
             {"type": "MeshRenderer", "Materials": [{"asset": m} for m in materials]}]
    if static:
        comps[1]["Static"] = True
    if not shadows:
        comps[1]["CastShadows"] = False
    if collider == "mesh":
        comps.append({"type": "MeshCollider", "Mesh": {"asset": asset}})
    elif collider == "box":
        comps.append({"type": "BoxCollider", "Center": [0, 0.5, 0], "Size": [1, 1, 1]}
                     if asset == "meshes/Maps/Pillar" else {"type": "BoxCollider", "Size": [1, 1, 1]})
    if ground:
        comps.append({"type": "ObjectGroundEntity", "GroundType": ground})
    n = {"name": name, "position": v3(*pos), "components": comps}
    if rot is not None:
        n["rotation"] = v3(*rot)
    if scale is not None:
        n["scale"] = v3(*scale)
    return n


def unstatic(node):
    for c in node.get("components", []):
        c.pop("Static", None)
    for child in node.get("children", []):
        unstatic(child)


def group(name, children, **extra):
    n = {"name": name, "children": children}
    n.update(extra)
    return n


def place(template, name, pos, rot=None, **extra):
    n = {"template": template, "name": name, "position": v3(*pos)}
    if rot is not None:
        n["rotation"] = v3(*rot)
    n.update(extra)
    return n


# --- Shared templates -------------------------------------------------------------------------

def write_templates():
    os.makedirs(TEMPLATES, exist_ok=True)
    templates = {
        "RPPickup": {
            "// what": "An RP pickup: a spinning gold coin, collected once per map when the player's car touches it. Keep a map's pickups under one parent (their index is their save key).",
            "nodes": [{"name": "RPPickup", "components": [
                {"type": "SphereCollider", "IsTrigger": True, "Radius": 1.6},
                {"type": "MoneyCollectSource", "Clips": [{"asset": "sounds/UiClick"}]}],
                "children": [mesh("Coin", "meshes/Maps/Coin", ["materials/maps/Gold"], (0, 0, 0), static=False)]}]},
        "Ring": {
            "// what": "A 6 m ring, centre at the node, open along its Z axis; the trigger inside counts the player's car once per run.",
            "nodes": [{"name": "Ring", "components": [
                {"type": "BoxCollider", "IsTrigger": True, "Size": [5, 5, 2]},
                {"type": "RingTrigger"}],
                "children": [mesh("Hoop", "meshes/Maps/Ring", ["materials/RingGlow"], (0, 0, 0))]}]},
        "Trampoline": {
            "// what": "An 8 m trampoline flush with the ground: a car or body dropping onto the bed is thrown up at 13 m/s and the pad counts once per run.",
            "nodes": [{"name": "Trampoline", "components": [
                {"type": "MeshHolder", "Mesh": {"asset": "meshes/Maps/Pad"}},
                {"type": "MeshRenderer", "Materials": [{"asset": "materials/maps/PadFrame"}, {"asset": "materials/maps/PadBed"}]}],
                "children": [{"name": "Bed", "position": [0, 1.0, 0], "components": [
                    {"type": "BoxCollider", "IsTrigger": True, "Size": [7.6, 2.0, 7.6]},
                    {"type": "TrampolineBounce", "BounceSpeed": 13},
                    {"type": "TrampolineTrigger"}]}]}]},
        "Scoring": {
            "// what": "The stunt watchers of a driving scene (crash, fly, drift) with every map's scale, and the RP counter with every map's pickup count.",
            "nodes": [{"name": "Scoring", "components": [
                {"type": "DamageEarn", "MoneyScales": [
                    {"SceneName": "StuntPark", "Scale": {"min": 20, "max": 30}},
                    {"SceneName": "Trampoline", "Scale": {"min": 16, "max": 24}},
                    {"SceneName": "Rings", "Scale": {"min": 18, "max": 26}},
                    {"SceneName": "PrototypeScene", "Scale": {"min": 20, "max": 20}}]},
                {"type": "FlyEarn", "MoneyScales": [
                    {"SceneName": "StuntPark", "Scale": 3},
                    {"SceneName": "Trampoline", "Scale": 2},
                    {"SceneName": "Rings", "Scale": 3},
                    {"SceneName": "PrototypeScene", "Scale": 3}]},
                {"type": "CarDrift"},
                {"type": "RPCounter", "UI": [
                    {"SceneName": s, "MaxAmount": PICKUP_COUNTS[s]} for s in ("StuntPark", "Trampoline", "Rings", "PrototypeScene")]}]}]},
    }
    for name, data in templates.items():
        with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


# --- Pieces every map has ---------------------------------------------------------------------

def prototype_nodes():
    with open(os.path.join(SCENES, "PrototypeScene.json")) as f:
        return {n["name"]: n for n in json.load(f)["nodes"] if "name" in n}


def record_canvas():
    """The record panel (best and current run) of the challenge map, for the record tracks."""
    path = os.path.join(SCENES, "Challenges.json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [n for n in json.load(f)["nodes"] if n.get("name") == "Record Canvas"]


def ground_detection():
    return {"name": "GroundDetection", "components": [{"type": "GroundDetection", "DefaultGroundType": "Ground", "Configs": [
        {"Caption": "Asphalt", "GroundType": "Asphalt", "WheelStiffness": 1.0, "TemperatureDependent": True},
        {"Caption": "Grass", "GroundType": "Ground", "WheelStiffness": 0.75, "SpeedDependent": True},
        {"Caption": "Dirt", "GroundType": "Dirt", "WheelStiffness": 0.7, "SpeedDependent": True},
        {"Caption": "Sand", "GroundType": "Sand", "WheelStiffness": 0.55, "SpeedDependent": True}]}]}


def look(zenith, horizon, fog, density, clouds):
    """The map's sky and fog (docs/ArtDirection.md, light per map)."""
    return {"name": "SceneLook", "components": [{"type": "SceneLook", "SkyZenith": zenith, "SkyHorizon": horizon, "Ground": "#5d5a52",
            "CloudCover": clouds, "Fog": True, "FogColor": fog, "FogDensity": density, "AmbientIntensity": 1.0,
            "BloomThreshold": 1.0, "BloomIntensity": 0.6}]}


def sun(pitch, yaw, colour, intensity):
    return {"name": "Sun", "rotation": [pitch, yaw, 0], "components": [{"type": "Light", "Type": "Directional",
            "LightColor": colour, "Intensity": intensity, "Shadows": True, "ShadowStrength": 0.8, "ShadowBias": 0.05}]}


def field():
    return mesh("GroundField", "meshes/Maps/Field", ["materials/Grass"], (0, 0, 0), collider="mesh", ground="Ground")


def out_of_bounds(half):
    d = half + 6
    sides = {"North": ((0, 0, d), (2 * d + 12, 60, 12)), "South": ((0, 0, -d), (2 * d + 12, 60, 12)),
             "East": ((d, 0, 0), (12, 60, 2 * d + 12)), "West": ((-d, 0, 0), (12, 60, 2 * d + 12))}
    # Solid banks short of the field's end: a stopped car still coasts, and must not fall off the world.
    e = 285
    banks = {"BankN": ((0, 3, e), (2 * e, 6, 4)), "BankS": ((0, 3, -e), (2 * e, 6, 4)),
             "BankE": ((e, 3, 0), (4, 6, 2 * e)), "BankW": ((-e, 3, 0), (4, 6, 2 * e))}
    bank_nodes = [{"name": k, "position": v3(*p), "components": [{"type": "BoxCollider", "Size": list(sz)}]} for k, (p, sz) in banks.items()]
    return {"name": "OutOfBounds", "// what": "Past the playfield's edge a car is stopped, wrecked and respawned; banks further out hold it.",
            "components": [{"type": "OutOfBounds", "Triggers": [{"ref": "OutOfBounds/" + k, "type": "BoxCollider"} for k in sides]}],
            "children": [{"name": k, "position": v3(*p), "components": [{"type": "BoxCollider", "IsTrigger": True, "Size": list(s)}]}
                         for k, (p, s) in sides.items()] + bank_nodes}


def respawns(points):
    """points: list of (name, (x, z), heading)."""
    nodes = [{"name": n, "tag": "Respawn", "position": v3(x, 0.3, z), "rotation": [0, h, 0]} for n, (x, z), h in points]
    refs = [{"ref": "RespawnPoints/" + n} for n, _, _ in points]
    return [group("RespawnPoints", nodes),
            {"name": "GameController", "components": [{"type": "GameController", "StartPositions": refs}]},
            {"name": "Respawn", "components": [{"type": "RespawnManager", "RespawnPoints": refs}]}]


def intro(points, flight_time):
    """points: list of (position, look-at). The path's nodes sit outside the flying camera."""
    path = [{"name": "P%d" % i, "position": v3(*p), "rotation": look_rotation(p, t)} for i, (p, t) in enumerate(points)]
    return [group("IntroPath", path),
            {"name": "IntroCamera", "// what": "The intro flight over the map at the start of a ride (a tap or key skips it).",
             "position": v3(*points[0][0]), "rotation": look_rotation(*points[0]),
             "components": [{"type": "Camera", "enabled": False, "FieldOfView": 55, "NearClip": 0.3, "FarClip": 900},
                            {"type": "PreviewCamera", "FlightTime": flight_time,
                             "Points": [{"ref": "IntroPath/P%d" % i} for i in range(len(points))]}]}]


def shredder(pos):
    x, z = pos
    return [place("templates/HazardShredder", "Shredder", (x, 0, z)),
            {"name": "ShredderView", "position": v3(x, 0, z),
             "// what": "While the player's car is in the shredder bay this camera shows it from above the mouth.",
             "components": [{"type": "BoxCollider", "IsTrigger": True, "Center": [0, 2, 0], "Size": [7, 4, 9]},
                            {"type": "ShredderCamera", "Camera": {"ref": "ShredderView/Camera"}}],
             "children": [{"name": "Camera", "active": False, "position": [0, 7, -12], "rotation": look_rotation((0, 7, -12), (0, 1, 2)),
                           "components": [{"type": "Camera", "FieldOfView": 60, "FarClip": 600}]}]}]


def pickups(points):
    return group("Pickups", [place("templates/maps/RPPickup", "RP%02d" % i, p) for i, p in enumerate(points)],
                 **{"// what": "Every RP pickup of the map, in one parent: a pickup's index here is its save key."})


def trees(points):
    kinds = ["templates/props/Tree", "templates/props/TreeB", "templates/props/Tree", "templates/props/Bush"]
    nodes = []
    for i, (x, z, _) in enumerate(points):
        nodes.append(place(kinds[i % 4], "Tree%02d" % i, (x, 0, z), (0, (i * 47) % 360, 0)))
        # A bush or two at the foot of each tree.
        nodes.append(place("templates/props/Bush", "Bush%02d" % i, (x + 3.5, 0, z - 2), (0, (i * 31) % 360, 0)))
    return group("Trees", nodes)


def hills(count, radius, seed):
    nodes = []
    for i in range(count):
        a = 2 * math.pi * (i + 0.5 * ((seed * (i + 3)) % 7) / 7) / count
        large = (i + seed) % 3 != 0
        # A hill's foot stays beyond the field's edge (HillLarge is 240 m across, HillSmall 120 m).
        r = (radius + 100 if large else radius + 30) + 20 * ((i * seed) % 3)
        kind = "templates/props/HillLarge" if large else "templates/props/HillSmall"
        nodes.append(place(kind, "Hill%02d" % i, (r * math.sin(a), 0, r * math.cos(a)), (0, (i * 73) % 360, 0)))
    return group("Horizon", nodes)


def props(kind, name, points):
    """Fixed props of the library: points are (x, z, heading)."""
    return [place("templates/props/" + kind, "%s%02d" % (name, i), (x, 0, z), (0, h, 0)) for i, (x, z, h) in enumerate(points)]


def box(name, pos, size, material, rot=None, mass=None, ground=None):
    n = mesh(name, "meshes/Props/Box", [material], pos, rot=rot, scale=size, collider="box", ground=ground, static=not mass)
    if mass:
        n["components"].insert(2, {"type": "RigidBody", "Mass": mass})
    return n


def crate_stack(name, x, z, rows, mat="materials/CratePaint"):
    """A pyramid of loose 1 m crates to smash, front along X."""
    nodes = []
    for r in range(rows):
        for c in range(rows - r):
            nodes.append(box("%s_%d_%d" % (name, r, c), (x + (c - (rows - r - 1) / 2) * 1.05, 0.5 + r * 1.0, z), (1, 1, 1), mat, mass=40))
    return nodes


def barrel_row(name, x, z, count):
    return [{"name": "%s%d" % (name, i), "layer": "Barrel", "position": v3(x + i * 0.7, 0, z), "components": [
        {"type": "MeshHolder", "Mesh": {"asset": "meshes/Props/Barrel"}},
        {"type": "MeshRenderer", "Materials": [{"asset": "materials/BarrelPaint"}]},
        {"type": "RigidBody", "Mass": 30},
        {"type": "BoxCollider", "Center": [0, 0.45, 0], "Size": [0.6, 0.9, 0.6]}]} for i in range(count)]


def ramp(name, size, pos, heading=0, material="materials/RampPaint", ground="Asphalt"):
    asset = {"1m": "meshes/Maps/Ramp1m", "2m": "meshes/Maps/Ramp2m", "3m": "meshes/Maps/Ramp3m",
             "kicker": "meshes/Props/Kicker", "big": "meshes/Maps/BigAir", "pipe": "meshes/Maps/QuarterPipe"}[size]
    return mesh(name, asset, [material], pos, rot=(0, heading, 0), collider="mesh", ground=ground)


# length, height and the slope at the lip (the map ramps curve up to 1.5 × height / length, the big air 1.6 ×).
RAMPS = {"1m": (6, 1, 0.25), "2m": (9, 2, 0.333), "3m": (12, 3, 0.375), "big": (28, 9, 0.514), "kicker": (3, 1.1, 0.733)}


def jump_apex(size, start, heading, speed):
    """Where the car's centre tops out after leaving a ramp placed at start (x, z) facing heading."""
    length, height, slope = RAMPS[size]
    angle = math.atan(slope)
    vy, vh = speed * math.sin(angle), speed * math.cos(angle)
    t = vy / G
    d = length + vh * t
    h = math.radians(heading)
    return (start[0] + d * math.sin(h), height + vy * vy / (2 * G) + CAR_CENTRE, start[1] + d * math.cos(h))


def ai_loop(name, points, limits, what, config="ai/RaceDefault", zone=3.5):
    """A looped AI path through (x, z) points; limits: one speed limit for all, or one per point."""
    if not isinstance(limits, list):
        limits = [limits] * len(points)
    wps = [{"name": "W%02d" % i, "position": v3(x, 0.3, z)} for i, (x, z) in enumerate(points)]
    return [{"name": name, "// what": what,
             "components": [{"type": "AIPath", "LoopedPath": True, "MaxSpeedLimit": max(limits), "AIConfigAsset": {"asset": config},
                             "Waypoints": [{"Point": {"ref": "%s/W%02d" % (name, i)}, "OvertakeZoneLeft": zone,
                                            "OvertakeZoneRight": zone, "SpeedLimit": limits[i]} for i in range(len(points))]}],
             "children": wps}]


def heading_along(points, i):
    """Yaw (degrees) of a car at points[i] facing the next point of a loop."""
    (x0, z0), (x1, z1) = points[i], points[(i + 1) % len(points)]
    return round(math.degrees(math.atan2(x1 - x0, z1 - z0)), 1)


def painted_parts(model):
    """Paths of the model's panels that carry its body paint (the pickup has no rear doors)."""
    with open(os.path.join(ROOT, "assets", "templates", model + ".json")) as f:
        root = json.load(f)["nodes"][0]
    out = []

    def walk(n, path):
        for c in n.get("components", []):
            if c["type"] == "MeshRenderer" and c.get("Materials") and c["Materials"][0].get("asset", "").startswith("materials/CarPaint"):
                out.append(path)
        for ch in n.get("children", []):
            walk(ch, (path + "/" if path else "") + ch["name"])
    walk(root, "")
    return out


DRIVERS = {"race": ("RaceAIControl", "ai/RaceDefault"), "drift": ("DriftAIControl", "ai/DriftDefault"),
           "pursuit": ("PursuitAIControl", "ai/PursuitDefault")}


def ai_car(name, model, paint, driver, pos, heading, path=None, config=None):
    """A full crash car of the garage's models with an AI driver and its own paint; wrecked, it is
    respawned by AICarRespawn (on its path, or at its start for a pursuit car)."""
    kind, default_config = DRIVERS[driver]
    config = config or default_config
    control = {"type": kind, "AIConfigAsset": {"asset": config}}
    if path:
        control["AIPath"] = {"ref": path}
    if driver == "pursuit":
        control["ChasePlayer"] = True
    paint_mats = [{"asset": "materials/" + paint}, {"asset": "materials/BlackTrim"}]
    return place("templates/" + model, name, (pos[0], 0.3, pos[1]), (0, heading, 0),
                 components=[control, {"type": "AICarRespawn"}],
                 overrides=[{"path": p, "components": [{"type": "MeshRenderer", "Materials": paint_mats}]} for p in painted_parts(model)])


def common(proto, start):
    """The nodes every driving scene shares with PrototypeScene; the garage's cars wait at the first start."""
    keep = ["SceneLoader", "DriverCamera", "Driver", "KickHud", "PauseScreen", "Quest System"]
    nodes = [proto[k] for k in keep if k in proto]
    for n in proto.values():
        if n.get("template", "").startswith("templates/Hatchback"):
            car = dict(n)
            car["position"] = v3(start[1][0], 0.3, start[1][1])
            car["rotation"] = [0, start[2], 0]
            nodes.append(car)
    return nodes + [place("templates/maps/Scoring", "Scoring", (0, 0, 0))]


def write_scene(name, what, nodes):
    with open(os.path.join(SCENES, name + ".json"), "w") as f:
        json.dump({"// what": what + " Written by scripts/maps/make_maps.py.", "nodes": nodes}, f, indent=1)
        f.write("\n")
    return sum(1 for n in nodes if n.get("name") == "Pickups" for _ in n["children"])


def ai_traffic(circuit, limits, drift_loop):
    """The park's AI: four race cars of different models spread round the circuit, a drift car on
    its ring, and a pursuit car waiting behind the north grandstand, facing the big air's run-out."""
    nodes = ai_loop("RaceCircuit", circuit, limits, "The park's AI race circuit, clockwise.")
    nodes += ai_loop("DriftRing", drift_loop, 16, "The drift car's ring.", config="ai/DriftRing", zone=2.5)
    racers = [("AIRacerSaloon", "Saloon", "CarPaintYellow", 1), ("AIRacerCoupe", "Coupe", "CarPaintBlue", 7),
              ("AIRacerVan", "Van", "CarPaintWhite", 10), ("AIRacerPickup", "Pickup", "CarPaintGreen", 16)]
    for name, model, paint, i in racers:
        nodes.append(ai_car(name, model, paint, "race", circuit[i], heading_along(circuit, i), "RaceCircuit"))
    nodes.append(ai_car("AIDrifter", "Saloon", "CarPaintOrange", "drift", drift_loop[0], heading_along(drift_loop, 0), "DriftRing", "ai/DriftRing"))
    nodes.append(ai_car("AIPursuer", "OffRoader", "CarPaintBlack", "pursuit", (-20, 134), 20))
    return nodes


# --- StuntPark --------------------------------------------------------------------------------

def stunt_park(proto):
    nodes = [sun(55, 120, "#fff6e8", 1.2), look("#3a78d6", "#bcd8f0", "#c8dbeb", 0.0025, 0.3), ground_detection(), field(),
             mesh("Plaza", "meshes/Maps/Plaza", ["materials/Asphalt"], (0, 0, 0), collider="mesh", ground="Asphalt"),
             mesh("DirtEast", "meshes/Maps/Strip", ["materials/Dirt"], (130, 0, 0), scale=(1.4, 1, 1), collider="mesh", ground="Dirt"),
             mesh("SandWest", "meshes/Maps/Strip", ["materials/Sand"], (-115, 0, 10), collider="mesh", ground="Sand"),
             mesh("CircuitPad", "meshes/Maps/Plaza", ["materials/Asphalt"], (27.5, 0, -146), scale=(0.98, 1, 0.4), collider="mesh", ground="Asphalt"),
             mesh("DriftPad", "meshes/Maps/Plaza", ["materials/Asphalt"], (145, 0, -138), scale=(0.3, 1, 0.3), collider="mesh", ground="Asphalt")]

    # The gauntlet: the straight from the main start over a 2 m ramp to the crash wall.
    gauntlet = [ramp("GauntletRamp", "2m", (0, 0, -15), material="materials/maps/RampYellow"),
                mesh("CrashWall", "meshes/Props/CrashWall", ["materials/WarningStripes"], (0, 2, 80), collider=None, ground="Asphalt")]
    gauntlet[1]["components"].append({"type": "BoxCollider", "Size": [20, 4, 2]})
    gauntlet += crate_stack("CrateStack", 14, 76, 4) + crate_stack("CrateStackB", -14, 76, 3)
    gauntlet += barrel_row("WallBarrel", -4.5, 76.5, 14)

    # Ramp alley: 1, 2 and 3 m ramps in a row, and a field of kickers.
    alley = [ramp("Alley1m", "1m", (-50, 0, -40), material="materials/maps/RampBlue"),
             ramp("Alley2m", "2m", (-50, 0, -5), material="materials/maps/RampBlue"),
             ramp("Alley3m", "3m", (-50, 0, 30), material="materials/maps/RampRed")]
    kickers = [ramp("Kicker%d" % i, "kicker", p, h) for i, (p, h) in enumerate(
        [((30, 0, -35), -15), ((38, 0, -12), 10), ((28, 0, 8), -25), ((-25, 0, -45), 20)])]

    # Half-pipe on the dirt: two quarter pipes facing each other across a 30 m bottom.
    pipe = [ramp("PipeSouth", "pipe", (130, 0, -15), 180, material="materials/Concrete", ground="Asphalt"),
            ramp("PipeNorth", "pipe", (130, 0, 15), 0, material="materials/Concrete", ground="Asphalt")]

    # The water jump on the sand: a 2 m ramp and the pool beyond, cleared at about 22 m/s.
    water = [ramp("PoolRamp", "2m", (-110, 0, 20), material="materials/maps/RampYellow", ground="Sand"),
             place("templates/HazardWaterPool", "WaterPool", (-110, 0, 45))]

    # The big air ramp in the north, with a 90 m run-up from the plaza.
    big = [ramp("BigAir", "big", (60, 0, 110), material="materials/maps/RampRed")]

    # Moving and rotating obstacles.
    movers = []
    for i, (z, a, b) in enumerate([(-48, 96, 124), (-60, 124, 96)]):
        n = box("Slider%d" % i, (a, 0.75, z), (3, 1.5, 3), "materials/WarningStripes")
        n["components"].insert(2, {"type": "RigidBody", "Mass": 500, "IsKinematic": True})
        n["components"].append({"type": "MoveRB", "StartPosition": v3(a, 0.75, z), "EndPosition": v3(b, 0.75, z), "Speed": 6,
                                "UseRBMovePosition": True})
        movers.append(n)
    lift = box("Lift", (100, 0.25, 40), (8, 0.5, 8), "materials/Steel", ground="Asphalt")
    lift["components"].insert(2, {"type": "RigidBody", "Mass": 2000, "IsKinematic": True})
    lift["components"].append({"type": "MoveRB", "StartPosition": [100, 0.25, 40], "EndPosition": [100, 0.25, 70], "Speed": 3,
                               "UseRBMovePosition": True})
    movers.append(lift)
    for i, (x, z, s) in enumerate([(-20, 40, 40), (25, 45, -30)]):
        arm = box("SweeperArm", (0, 0.7, 0), (12, 0.8, 0.8), "materials/WarningStripes")
        arm["components"].insert(2, {"type": "RigidBody", "Mass": 800, "IsKinematic": True})
        movers.append({"name": "Sweeper%d" % i, "position": v3(x, 0, z), "components": [{"type": "RotateGO", "Speed": s}],
                       "children": [arm, box("Hub", (0, 0.75, 0), (1.2, 1.5, 1.2), "materials/Steel")]})
    # What moves cannot sit in the merged static geometry: every move would rebuild it.
    for m in movers:
        unstatic(m)

    # Crash walls and containers around the edges.
    walls = [place("templates/props/Container" + c, "Container%d" % i, (x, 0, z), (0, r, 0)) for i, (x, z, r, c) in enumerate([
        (-90, -90, 0, "Red"), (-83.5, -90, 0, "Blue"), (-90, -86, 90, "Green"), (90, 90, 45, "Blue"),
        (95, -95, 10, "Red"), (-60, 95, 0, "Green"), (-53.5, 95, 0, "Red")])]
    walls += [mesh("SideWall%d" % i, "meshes/Props/CrashWall", ["materials/WarningStripes"], (x, 2, z), rot=(0, r, 0), ground="Asphalt")
              for i, (x, z, r) in enumerate([(75, -110, 0), (-150, 80, 90)])]
    for w in walls[-2:]:
        w["components"].append({"type": "BoxCollider", "Size": [20, 4, 2]})
    walls += crate_stack("EastStack", 75, -106, 5) + crate_stack("WestStack", -146, 80, 4)
    walls.append(place("templates/HazardBarrelWall", "BarrelWall", (-30, 0, 60)))

    # Pickups: on the gauntlet, over every jump, on the half-pipe lips, across the pool, in corners.
    p = [(0, 1.2, -42), (0, 1.2, -32)]
    p.append(jump_apex("2m", (0, -15), 0, 18))
    p += [jump_apex("1m", (-50, -40), 0, 15), jump_apex("2m", (-50, -5), 0, 18), jump_apex("3m", (-50, 30), 0, 20),
          jump_apex("3m", (-50, 30), 0, 26)]
    p += [(130, 5.8, -21), (130, 5.8, 21), (124, 1.2, 0), (136, 1.2, 0)]
    p += [(-110, 3.8, 45), (-110, 1.2, 62)]
    a = jump_apex("big", (60, 110), 0, 25)
    p += [a, (60, a[1] - 1.5, a[2] + 8), (60, 1.2, 175)]
    p += [(30, 3.2, -28), (38, 3.2, -4), (28, 3.2, 14), (-25, 3.2, -38)]
    p += [(110, 1.2, -54), (100, 1.7, 55), (-20, 1.2, 40), (25, 1.2, 45)]
    p += [(-120, 1.2, -110), (-90, 4.0, -90), (90, 4.0, 90), (-150, 1.2, 60), (150, -0.0 + 1.2, 110),
          (-160, 1.2, -160), (160, 1.2, -160), (0, 1.2, 150), (-70, 1.2, 120)]

    tree_pts = [(x, z, 0.8 + ((i * 7) % 5) * 0.12) for i, (x, z) in enumerate(
        [(-180, -150), (-170, -120), (-185, -60), (-175, 20), (-180, 100), (-170, 150), (-120, 175), (-40, 180), (40, 185),
         (120, 180), (175, 150), (185, 60), (180, -40), (175, -130), (140, -175), (60, -180), (-30, -185), (-100, -175),
         (-95, 130), (-140, 140), (150, 40), (165, -80), (-60, -130), (20, -140), (95, 130), (-30, 120)])]

    points = [("Start", (0, -60), 0), ("RampAlley", (-50, -62), 0), ("Kickers", (34, -62), 0), ("WaterJump", (-110, -30), 0),
              ("BigAirRun", (60, 20), 0), ("HalfPipe", (104, 0), 90), ("ShredderRun", (-120, -150), 0)]
    # The AI circuit on its own asphalt south of the plaza, clockwise: a stadium of two 87 m
    # straights and 24 m bends, far from the starts and ramp runs; the wall at (75, -110) and the
    # tree at (20, -140) stay outside its zones.
    circuit, circuit_limits = [], []
    for x in (-16, 13, 42, 71):
        circuit.append((x, -122))
        circuit_limits.append(24)
    for k in range(1, 6):
        a = math.radians(30 * k)
        circuit.append((round(71 + 24 * math.sin(a), 1), round(-146 + 24 * math.cos(a), 1)))
        circuit_limits.append(13)
    for x in (71, 42, 13, -16):
        circuit.append((x, -170))
        circuit_limits.append(24)
    for k in range(1, 6):
        a = math.radians(180 + 30 * k)
        circuit.append((round(-16 + 24 * math.sin(a), 1), round(-146 + 24 * math.cos(a), 1)))
        circuit_limits.append(13)
    # The drift ring east of it, on its own asphalt: tight enough that the drift car holds its
    # slide all the way round.
    drift_loop = [(round(145 + 15 * math.sin(a), 1), round(-138 + 15 * math.cos(a), 1))
                  for a in (2 * math.pi * k / 16 for k in range(16))]
    view = [((-60, 60, -230), (0, 0, 0)), ((160, 45, -120), (40, 0, 0)), ((170, 30, 60), (100, 4, 40)),
            ((80, 22, 190), (60, 6, 110)), ((-60, 30, 150), (-110, 0, 40)), ((-150, 26, -40), (-100, 0, -90)),
            ((0, 12, -95), (0, 2, 0))]

    dress = [place("templates/props/StartGantry", "StartGantry", (0, 0, -52)),
             place("templates/props/DecalStartLine", "StartLine", (0, 0, -55))]
    dress += [place("templates/props/Road40", "GauntletRoad%d" % i, (0, 0, z)) for i, z in enumerate((-40, 0, 40))]
    dress += props("LightPole", "Pole", [(x, z, h) for x in (-84, 84) for z, h in ((-60, 0), (-20, 0), (20, 0), (60, 0))])
    dress += props("Billboard", "Board", [(-40, 100, 180), (40, -100, 0), (-100, -40, 90), (160, 30, -90)])
    dress += props("Grandstand", "Stand", [(-20, 110, 180), (130, -60, 0)])
    dress += props("JerseyBarrier", "PipeRail", [(123, z, 90) for z in range(-10, 12, 2)] + [(137, z, 90) for z in range(-10, 12, 2)])
    dress += props("TyreStack", "Tyres", [(x, 76, 0) for x in (-11, -10, 10, 11)] + [(-104, 36, 0), (-116, 36, 0), (-104, 54, 0), (-116, 54, 0)])
    dress += props("Cone", "Cone", [(x, -30, 0) for x in (-4, 4)] + [(x, 0, 0) for x in (-4, 4)] + [(-50 + dx, -48, 0) for dx in (-3, 3)])
    dress += props("RockLarge", "Rock", [(-150, -20, 30), (150, 140, 100), (-140, 160, 200)])
    nodes += [group("Dressing", dress), group("Gauntlet", gauntlet), group("RampAlley", alley + kickers), group("HalfPipe", pipe), group("WaterJump", water),
              group("BigAirJump", big), group("Movers", movers), group("CrashYard", walls), pickups(p), trees(tree_pts),
              hills(14, 330, 3), out_of_bounds(250)]
    nodes += shredder((-120, -120)) + respawns(points) + ai_traffic(circuit, circuit_limits, drift_loop) + common(proto, points[0]) + intro(view, 9)
    return write_scene("StuntPark", "The stunt park: 600 m of grass round an asphalt plaza with a ramp alley, kickers, a half-pipe, "
                       "a water jump, a big air ramp, moving and sweeping obstacles, crash walls, crates and a shredder.", nodes)


# --- Trampoline -------------------------------------------------------------------------------

BOUNCE = 13.0


def bounce_length(speed):
    return speed * 2 * BOUNCE / G


def trampoline(proto):
    nodes = [sun(30, 250, "#ffd9a8", 1.1), look("#4a6fc4", "#f0c9a0", "#e8cfb0", 0.004, 0.45), ground_detection(), field(),
             mesh("Runway", "meshes/Maps/Plaza", ["materials/Asphalt"], (0, 0, -140), scale=(1, 1, 0.35), collider="mesh", ground="Asphalt"),
             mesh("LandingSandN", "meshes/Maps/Strip", ["materials/Sand"], (0, 0, 150), rot=(0, 90, 0), scale=(1.2, 1, 0.9),
                  collider="mesh", ground="Sand")]
    pads, pts, lanes = [], [], []
    # Four lanes whose pad spacing asks for a different speed each (11, 13, 15 and 17 m/s).
    for li, (x, speed) in enumerate([(-45, 11), (-15, 13), (15, 15), (45, 17)]):
        step = bounce_length(speed)
        z0 = -90
        lanes.append((x, z0 - 25, speed))
        for k in range(5):
            z = z0 + k * step
            pads.append(place("templates/maps/Trampoline", "Pad%d_%d" % (li, k), (x, 0, z)))
            if k < 4:
                pts.append((x, BOUNCE * BOUNCE / (2 * G) + CAR_CENTRE - 0.5, z + step / 2))
    # A free field of single pads to play on, and pickups on the ground between them.
    for i, (x, z) in enumerate([(-110, -40), (-95, 10), (-120, 60), (100, -50), (115, 0), (95, 55)]):
        pads.append(place("templates/maps/Trampoline", "FreePad%d" % i, (x, 0, z)))
    pts += [(-110, 7, -40), (115, 7, 0), (-95, 1.2, 35), (100, 1.2, 20), (0, 1.2, 150), (-60, 1.2, 160), (60, 1.2, 160)]

    ramps = [ramp("LaunchW", "2m", (-150, 0, -20), 0, material="materials/maps/RampBlue", ground="Asphalt"),
             ramp("LaunchE", "2m", (150, 0, -20), 0, material="materials/maps/RampBlue", ground="Asphalt"),
             ramp("KickerN", "kicker", (-30, 0, 120), 180), ramp("KickerN2", "kicker", (30, 0, 120), 180)]
    pts += [jump_apex("2m", (-150, -20), 0, 18), jump_apex("2m", (150, -20), 0, 18)]
    dress = props("Grandstand", "Stand", [(-80, -165, 0), (80, -165, 0), (-170, 60, 90), (170, 60, -90)])
    dress += props("LightPole", "Pole", [(x, z, 0) for x in (-60, -30, 0, 30, 60) for z in (-110, 110)])
    dress += props("Billboard", "Board", [(-120, 120, 150), (120, 120, 210)])
    dress += [place("templates/props/StartGantry", "Gantry%d" % i, (x, 0, -108)) for i, x in enumerate((-45, -15, 15, 45))]
    dress += crate_stack("Stack", 0, 185, 4) + barrel_row("Barrels", -40, 185, 12) + barrel_row("BarrelsE", 32, 185, 12)
    tree_pts = [(x, z, 0.9 + ((i * 3) % 4) * 0.1) for i, (x, z) in enumerate(
        [(-190, -150), (-180, -60), (-185, 40), (-175, 130), (-100, 190), (0, 205), (100, 190), (180, 130), (185, 30),
         (178, -70), (190, -160), (120, -190), (0, -195), (-120, -190), (-150, 160), (150, 165), (-60, -185), (60, -185)])]

    points = [("Lane%d" % i, (x, z), 0) for i, (x, z, _) in enumerate(lanes)]
    points += [("Runway", (0, -140), 0), ("FreeWest", (-140, -60), 30), ("FreeEast", (140, -80), -30)]
    view = [((0, 45, -175), (0, 0, -20)), ((-95, 30, -100), (-30, 0, -40)), ((-70, 16, 30), (15, 4, 0)),
            ((95, 24, 95), (30, 0, 10)), ((40, 12, -150), (-15, 2, -100))]
    nodes += [group("Trampolines", pads), group("Ramps", ramps), group("Dressing", dress), pickups(pts), trees(tree_pts),
              hills(12, 330, 5), out_of_bounds(240), {"name": "Records", "components": [{"type": "TrampolineRecordManager"}]}] + record_canvas()
    nodes += respawns(points) + common(proto, points[0]) + intro(view, 8)
    return write_scene("Trampoline", "The trampoline field at sunset: four lanes of pads spaced for 11, 13, 15 and 17 m/s, free pads, "
                       "launch ramps, sand to land on; each pad bounced in one run counts towards the record.", nodes)


# --- Rings ------------------------------------------------------------------------------------

def rings(proto):
    nodes = [sun(25, 80, "#ffe6cc", 1.0), look("#6a8fd8", "#e6d6e8", "#dcd4e4", 0.005, 0.25), ground_detection(), field(),
             mesh("Course", "meshes/Maps/Plaza", ["materials/Asphalt"], (0, 0, 0), scale=(1.5, 1, 1.6), collider="mesh", ground="Asphalt")]
    ring_nodes, jumps, pts = [], [], []

    def ring(name, pos, heading):
        ring_nodes.append(place("templates/maps/Ring", name, pos, (0, heading, 0)))

    # The gate line from the start: three rings on the ground, straight ahead.
    for i, z in enumerate((-85, -70, -55)):
        ring("Gate%d" % i, (0, 3.2, z), 0)
        pts.append((0, 1.2, z + 7))
    # North straight: a 3 m ramp and a 2 m ramp, a ring at the top of each jump.
    for i, (size, z, speed) in enumerate([("2m", -42, 19), ("3m", 20, 20)]):
        jumps.append(ramp("NorthRamp%d" % i, size, (0, 0, z), 0, material="materials/maps/RampBlue"))
        a = jump_apex(size, (0, z), 0, speed)
        ring("JumpRing%d" % i, (a[0], a[1] + 0.3, a[2]), 0)
        pts.append((a[0], a[1] + 0.3, a[2] + 4))
    # The big air at the top of the course with two rings on its arc.
    jumps.append(ramp("BigAir", "big", (0, 0, 75), 0, material="materials/maps/RampRed"))
    a = jump_apex("big", (0, 75), 0, 25)
    ring("BigRing0", (a[0], a[1], a[2]), 0)
    ring("BigRing1", (a[0], a[1] - 2.5, a[2] + 12), 0)
    pts += [(0, a[1] + 1.5, a[2] - 6), (0, 1.2, 150)]
    # The east return, southwards: kickers and a ramp with rings over them, a slalom of ground rings.
    for i, (size, z, speed) in enumerate([("kicker", 90, 16), ("3m", 40, 20), ("kicker", -10, 16)]):
        jumps.append(ramp("EastRamp%d" % i, size, (90, 0, z), 180, material="materials/maps/RampYellow"))
        a = jump_apex(size, (90, z), 180, speed)
        ring("EastRing%d" % i, (a[0], a[1] + 0.3, a[2]), 180)
        pts.append((a[0], 1.2, a[2] - 8))
    for i, (x, z) in enumerate([(86, -50), (94, -65), (86, -80), (94, -95)]):
        ring("Slalom%d" % i, (x, 3.2, z), 180)
    pts += [(90, 1.2, -110)]
    # The west side: high rings for the brave, reached from the west big air.
    jumps.append(ramp("WestAir", "big", (-90, 0, -60), 0, material="materials/maps/RampRed"))
    a = jump_apex("big", (-90, -60), 0, 24)
    ring("WestRing0", a, 0)
    ring("WestRing1", (a[0], a[1] - 3, a[2] + 14), 0)
    pts += [(a[0], a[1] + 1.2, a[2] + 7), (-90, 1.2, 30), (-90, 1.2, 60)]
    # Floating rings across the middle, between the kickers.
    for i, (x, z, h) in enumerate([(-45, -30, 0), (-45, 20, 0), (45, 0, 180), (45, 60, 180)]):
        jumps.append(ramp("MidKicker%d" % i, "kicker", (x, 0, z), h))
        a = jump_apex("kicker", (x, z), h, 16)
        ring("MidRing%d" % i, (a[0], a[1] + 0.3, a[2]), h)
        pts.append((a[0], a[1] + 0.3, a[2]))
    pts += [(-150, 1.2, -150), (150, 1.2, 150), (150, 1.2, -150)]

    dress = [box("Tower%d" % i, (x, 6, z), (3, 12, 3), "materials/Steel") for i, (x, z) in
             enumerate([(-130, -130), (130, -130), (-130, 130), (130, 130)])]
    dress += [place("templates/props/StartGantry", "StartGantry", (0, 0, -100)), place("templates/props/DecalStartLine", "StartLine", (0, 0, -103))]
    dress += props("LightPole", "Pole", [(x, z, 0) for x in (-122, 122) for z in (-120, -60, 0, 60, 120)])
    dress += props("JerseyBarrier", "Slalom", [(x, z, 0) for x, z in ((80, -57), (100, -72), (80, -87), (100, -102))])
    dress += props("Billboard", "Board", [(-60, 140, 180), (60, -140, 0)])
    dress += props("Cone", "Cone", [(x, z, 0) for z in (-90, -75, -60) for x in (-4, 4)])
    dress += crate_stack("Stack", -30, -110, 4) + barrel_row("Barrels", 25, -110, 12)
    tree_pts = [(x, z, 0.9 + ((i * 5) % 4) * 0.1) for i, (x, z) in enumerate(
        [(-190, -120), (-185, -20), (-180, 80), (-160, 170), (-60, 195), (40, 200), (140, 180), (190, 90), (185, -10),
         (180, -110), (150, -185), (50, -195), (-50, -190), (-150, -180)])]
    points = [("Start", (0, -110), 0), ("EastReturn", (90, 130), 180), ("WestAirRun", (-90, -140), 0),
              ("MiddleW", (-45, -70), 0), ("MiddleE", (45, 95), 180)]
    view = [((-25, 22, -125), (0, 4, -70)), ((-55, 22, -45), (0, 6, 10)), ((45, 28, 140), (0, 12, 100)),
            ((125, 18, 10), (90, 4, -50)), ((15, 8, -122), (0, 3, -80))]
    nodes += [group("Rings", ring_nodes), group("Jumps", jumps), group("Dressing", dress), pickups(pts), trees(tree_pts),
              hills(12, 330, 7), out_of_bounds(240), {"name": "Records", "components": [{"type": "RingRecordManager"}]}] + record_canvas()
    nodes += respawns(points) + common(proto, points[0]) + intro(view, 8)
    return write_scene("Rings", "The ring course at dusk: rings in the air above ramps, kickers and two big air ramps, a gate line and "
                       "a slalom on the ground; every ring passed in one run counts towards the record.", nodes)


PICKUP_COUNTS = {"StuntPark": 0, "Trampoline": 0, "Rings": 0, "PrototypeScene": 8}


def main():
    proto = prototype_nodes()
    PICKUP_COUNTS["StuntPark"] = stunt_park(proto)
    PICKUP_COUNTS["Trampoline"] = trampoline(proto)
    PICKUP_COUNTS["Rings"] = rings(proto)
    write_templates()
    print(PICKUP_COUNTS)


if __name__ == "__main__":
    main()

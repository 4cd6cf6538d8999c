#!/usr/bin/env python3
"""Writes assets/scenes/Challenges.json: five driver-throw challenges side by side.

The scene is regular scene data and may be edited by hand; this script keeps the many repeated
nodes (barrels, marks, labels) consistent when the layout changes. Run it from the repository root.
"""
import json
import math
import os

# Zone centres along x; every approach runs along +z from a start at z = 0 to its ramp.
ZONES = [
    ("BarrelJump", -120.0),
    ("Basketball", -60.0),
    ("Football", 0.0),
    ("HighJump", 60.0),
    ("SkiJump", 120.0),
]
RAMP_Z = 90.0  # foot of the launch ramp; the lip is RAMP_LEN further on, RAMP_H up
RAMP_LEN, RAMP_H = 30.0, 3.5  # a curve, flat at the foot: y = RAMP_H * (z / RAMP_LEN)^2
RAMP_LIP_Z = RAMP_Z + RAMP_LEN
GROUND = (-170.0, 170.0, -60.0, 260.0)


def v(*a):
    return [round(float(x), 3) for x in a]


def mesh(mesh_asset, material):
    return [{"type": "MeshHolder", "Mesh": {"asset": mesh_asset}},
            {"type": "MeshRenderer", "Materials": [{"asset": material}]}]


def node(name, pos=None, rot=None, scale=None, components=None, children=None, layer=None, active=None, tag=None):
    n = {"name": name}
    if layer:
        n["layer"] = layer
    if tag:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = v(*pos)
    if rot is not None:
        n["rotation"] = v(*rot)
    if scale is not None:
        n["scale"] = v(*scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def block(name, pos, size, material, solid=True, layer=None, rot=None, ground=None):
    """A box: the collider on the node, the scaled unit mesh on a child."""
    comps = []
    if solid:
        comps.append({"type": "BoxCollider", "Size": v(*size)})
    if ground:
        comps.append({"type": "ObjectGroundEntity", "GroundType": ground})
    return node(name, pos, rot=rot, components=comps or None, layer=layer,
                children=[node("View", scale=size, components=mesh("meshes/Challenges/Unit", material), layer=layer)])


def label(name, pos, term, font=44, color="#ffffff", width=520, height=90, back="#1c2230cc", max_distance=90):
    """A world-space sign pinned over a spot; term is a language key."""
    return node(name, pos, components=[
        {"type": "Canvas", "RenderMode": "WorldSpace", "ScaleMode": "ScaleWithScreenSize",
         "ReferenceResolution": [1920, 1080], "MatchWidthOrHeight": 0.5, "SortOrder": 5},
        {"type": "RectTransform", "SizeDelta": [width, height], "Pivot": [0.5, 0.5]},
        {"type": "WorldLabel", "MaxDistance": max_distance},
    ], children=[
        node("Back", components=[
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "Image", "Color": back, "RaycastTarget": False}]),
        node("Text", components=[
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "Text", "Content": term, "FontSize": font, "Alignment": "MiddleCenter", "Color": color,
             "Bold": True, "RaycastTarget": False},
            {"type": "LocalizedText", "Term": term, "UpperCase": True}]),
    ])


def plain_label(name, pos, text, font=34, color="#ffffff", width=150, height=56, max_distance=66):
    """A sign with a fixed text (numbers, distances)."""
    return node(name, pos, components=[
        {"type": "Canvas", "RenderMode": "WorldSpace", "ScaleMode": "ScaleWithScreenSize",
         "ReferenceResolution": [1920, 1080], "MatchWidthOrHeight": 0.5, "SortOrder": 4},
        {"type": "RectTransform", "SizeDelta": [width, height], "Pivot": [0.5, 0.5]},
        {"type": "WorldLabel", "MaxDistance": max_distance},
    ], children=[
        node("Back", components=[
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "Image", "Color": "#1c2230b3", "RaycastTarget": False}]),
        node("Text", components=[
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "Text", "Content": text, "FontSize": font, "Alignment": "MiddleCenter", "Color": color,
             "Bold": True, "RaycastTarget": False}]),
    ])


def ramp_edges(x):
    """Striped rails along the ramp's sides, in short straight pieces following its curve."""
    pieces = []
    n = 5
    for i in range(n):
        z0, z1 = RAMP_LEN * i / n, RAMP_LEN * (i + 1) / n
        y0, y1 = RAMP_H * (z0 / RAMP_LEN) ** 2, RAMP_H * (z1 / RAMP_LEN) ** 2
        length = math.hypot(z1 - z0, y1 - y0)
        pitch = -math.degrees(math.atan2(y1 - y0, z1 - z0))
        for side, sx in (("L", -2.6), ("R", 2.6)):
            pieces.append(block("Ramp Edge %s%d" % (side, i), (x + sx, (y0 + y1) / 2 + 0.1, RAMP_Z + (z0 + z1) / 2),
                                (0.2, 0.2, length + 0.05), "materials/WarningStripes", solid=False, rot=(pitch, 0, 0)))
    return pieces


def approach(key, x):
    """Road, launch ramp, zone trigger, sign and start of one challenge."""
    kids = [] if key == "SkiJump" else [
        # Stops the car where it lands; the thrown driver flies on over it.
        block("Car Stopper", (x, 0.7, BARRIER_Z), (10, 1.4, 1.0), "materials/WarningStripes", ground="Asphalt"),
    ]
    kids += [
        block("Road", (x, 0.01, RAMP_Z / 2), (7, 0.02, RAMP_Z + 8), "materials/Road", solid=False),
        block("Stripe L", (x - 3.2, 0.025, RAMP_Z / 2), (0.2, 0.02, RAMP_Z + 8), "materials/ChallengeWhite", solid=False),
        block("Stripe R", (x + 3.2, 0.025, RAMP_Z / 2), (0.2, 0.02, RAMP_Z + 8), "materials/ChallengeWhite", solid=False),
        node("Launch Ramp", (x, 0, RAMP_Z), components=mesh("meshes/Challenges/LaunchRamp", "materials/RampPaint") + [
            {"type": "MeshCollider", "Mesh": {"asset": "meshes/Challenges/LaunchRamp"}},
            {"type": "ObjectGroundEntity", "GroundType": "Asphalt"}]),
    ] + ramp_edges(x) + [
        node("Zone Start", (x, 2, 10), components=[
            {"type": "BoxCollider", "IsTrigger": True, "Size": [12, 4, 14]},
            {"type": "ChallengeZone", "Key": key, "Manager": {"ref": key + "/" + key + " Manager", "type": MANAGER_TYPES[key]},
             "StartPoint": {"ref": "RespawnPoints/Start " + key}}]),
        label("Sign", (x - 5.5, 3.2, 16), "challenge_" + key.lower(), max_distance=50),
        block("Sign Post", (x - 5.5, 1.2, 16), (0.2, 2.4, 0.2), "materials/ChallengeDark", solid=False),
    ]
    return kids


MANAGER_TYPES = {
    "BarrelJump": "BarrelJumpManager",
    "Basketball": "BasketballManager",
    "Football": "FootballManager",
    "HighJump": "HighJumpManager",
    "SkiJump": "SkiJumpManager",
}

# --- zone contents -----------------------------------------------------------------------------

BARREL_Z = RAMP_LIP_Z + 56.0
BARREL_STAND_H = 0.6


def barrel_zone(x):
    cols, rows = 10, 6
    barrels = []
    refs = []
    for r in range(rows):
        for c in range(cols):
            bx = (c - (cols - 1) / 2) * 0.64
            name = "Barrel %d_%d" % (r, c)
            barrels.append(node(name, (bx, BARREL_STAND_H + r * 0.902, 0), layer="Barrel", components=mesh(
                "meshes/Props/Barrel", "materials/BarrelPaint" if (r + c) % 2 else "materials/ChallengeRed") + [
                {"type": "RigidBody", "Mass": 10},
                {"type": "BoxCollider", "Center": [0, 0.45, 0], "Size": [0.6, 0.9, 0.6]}]))
            refs.append({"ref": "BarrelJump/Barrel Wall/" + name, "type": "BoxCollider"})
    stand = block("Stand", (0, BARREL_STAND_H / 2, 0), (cols * 0.64 + 0.6, BARREL_STAND_H, 0.7),
                  "materials/ChallengeDark", layer="Barrel")
    wall = node("Barrel Wall", (x, 0, BARREL_Z), children=[stand] + barrels)
    cam = node("Barrel Camera", (x + 9, 5.5, BARREL_Z - 10), rot=(14, -40, 0), active=False, components=[
        {"type": "Camera", "FieldOfView": 55, "NearClip": 0.1, "FarClip": 600, "Clear": "Sky"}])
    manager = node("BarrelJump Manager", components=[
        {"type": "BarrelJumpManager", "TitleKey": "challenge_barreljump", "Barrels": refs,
         "Cam": {"ref": "BarrelJump/Barrel Camera"}, "LevelForBarrel": 10}])
    return [wall, cam, manager]


HOOPS = [  # (name, x offset, height, z, score)
    ("Hoop Low", -2.8, 4.8, RAMP_LIP_Z + 30.0, 1),
    ("Hoop Middle", 1.8, 8.8, RAMP_LIP_Z + 30.0, 3),
    ("Hoop High", 6.4, 13.0, RAMP_LIP_Z + 30.0, 5),
]


def basket_zone(x):
    kids = []
    rings = []
    for name, dx, h, z, score in HOOPS:
        hoop = node(name, (x + dx, h, z), children=[
            node("Ring", components=mesh("meshes/Challenges/Hoop", "materials/ChallengeOrange") + [
                {"type": "BoxCollider", "IsTrigger": True, "Size": [3.6, 3.6, 1.0]}]),
            block("Pole", (0, -h / 2 - 1.0, 0.8), (0.2, h - 2.0, 0.2), "materials/ChallengeDark", solid=False),
            block("Arm", (0, -1.95, 0.45), (0.14, 0.14, 0.8), "materials/ChallengeDark", solid=False),
            plain_label("Score", (2.6, 1.6, 0), "+%d" % score, color="#f2c12e"),
        ])
        kids.append(hoop)
        rings.append({"TriggerCollider": {"ref": "Basketball/%s/Ring" % name, "type": "BoxCollider"},
                      "ScoreCount": score})
    kids.append(node("Basketball Manager", components=[
        {"type": "BasketballManager", "TitleKey": "challenge_basketball", "Rings": rings}]))
    return kids


GOAL_Z = RAMP_LIP_Z + 55.0
GOAL_W, GOAL_H = 12.0, 5.0


def keeper(name, pos):
    """A goalkeeper: his rig holds the animator, the body child moves and collides."""
    body_parts = [
        block("Torso", (0, 1.25, 0), (0.55, 0.75, 0.3), "materials/KeeperShirt", solid=False),
        block("Head", (0, 1.82, 0), (0.3, 0.32, 0.3), "materials/KeeperSkin", solid=False),
        block("Arm L", (0.55, 1.7, 0), (0.6, 0.16, 0.16), "materials/KeeperShirt", solid=False, rot=(0, 0, 35)),
        block("Arm R", (-0.55, 1.7, 0), (0.6, 0.16, 0.16), "materials/KeeperShirt", solid=False, rot=(0, 0, -35)),
        block("Glove L", (0.83, 1.93, 0), (0.16, 0.18, 0.18), "materials/ChallengeWhite", solid=False),
        block("Glove R", (-0.83, 1.93, 0), (0.16, 0.18, 0.18), "materials/ChallengeWhite", solid=False),
        block("Leg L", (0.14, 0.45, 0), (0.2, 0.9, 0.22), "materials/ChallengeDark", solid=False),
        block("Leg R", (-0.14, 0.45, 0), (0.2, 0.9, 0.22), "materials/ChallengeDark", solid=False),
    ]
    body = node("Keeper", components=[
        {"type": "RigidBody", "Mass": 80, "IsKinematic": True},
        {"type": "BoxCollider", "Center": [0, 1.05, 0], "Size": [1.8, 2.1, 0.5]}], children=body_parts)
    return node(name, pos, rot=(0, 180, 0), components=[{"type": "Animator"}], children=[body])


def football_zone(x):
    kids = []
    post = "materials/ChallengeWhite"
    kids.append(block("Post L", (x - GOAL_W / 2, GOAL_H / 2, GOAL_Z), (0.25, GOAL_H, 0.25), post))
    kids.append(block("Post R", (x + GOAL_W / 2, GOAL_H / 2, GOAL_Z), (0.25, GOAL_H, 0.25), post))
    kids.append(block("Crossbar", (x, GOAL_H, GOAL_Z), (GOAL_W + 0.25, 0.25, 0.25), post))
    kids.append(block("Net Back", (x, GOAL_H / 2, GOAL_Z + 3), (GOAL_W, GOAL_H, 0.06), "materials/ChallengeNet"))
    kids.append(block("Net Top", (x, GOAL_H, GOAL_Z + 1.5), (GOAL_W, 0.06, 3), "materials/ChallengeNet", solid=False))
    kids.append(block("Net L", (x - GOAL_W / 2, GOAL_H / 2, GOAL_Z + 1.5), (0.06, GOAL_H, 3), "materials/ChallengeNet"))
    kids.append(block("Net R", (x + GOAL_W / 2, GOAL_H / 2, GOAL_Z + 1.5), (0.06, GOAL_H, 3), "materials/ChallengeNet"))
    kids.append(node("Gate Trigger", (x, GOAL_H / 2, GOAL_Z + 1.5), components=[
        {"type": "BoxCollider", "IsTrigger": True, "Size": [GOAL_W - 0.4, GOAL_H - 0.2, 2.6]}]))
    kids.append(block("Goal Line", (x, 0.03, GOAL_Z), (GOAL_W, 0.02, 0.15), "materials/ChallengeWhite", solid=False))
    kids.append(keeper("Keeper Left", (x - 2.2, 0, GOAL_Z - 1.2)))
    kids.append(keeper("Keeper Right", (x + 2.2, 0, GOAL_Z - 1.2)))
    kids.append(plain_label("Goal Score", (x, GOAL_H + 1.2, GOAL_Z), "GOAL +3", color="#f2c12e", width=220))
    kids.append(plain_label("Keeper Score", (x + GOAL_W / 2 + 1.8, 2.4, GOAL_Z - 1), "KEEPER +5", color="#f2c12e",
                            width=240))
    kids.append(node("Football Manager", components=[
        {"type": "FootballManager", "TitleKey": "challenge_football",
         "Rings": [
             {"TriggerCollider": {"ref": "Football/Gate Trigger", "type": "BoxCollider"}, "ScoreCount": 3},
             {"TriggerCollider": {"ref": "Football/Keeper Left/Keeper", "type": "BoxCollider"}, "ScoreCount": 5},
             {"TriggerCollider": {"ref": "Football/Keeper Right/Keeper", "type": "BoxCollider"}, "ScoreCount": 5}],
         "Keepers": [
             {"KeeperAnimator": {"ref": "Football/Keeper Left", "type": "Animator"}, "Side": "Left"},
             {"KeeperAnimator": {"ref": "Football/Keeper Right", "type": "Animator"}, "Side": "RightHalf"}]}]))
    return kids


HIGH_Z = RAMP_LIP_Z + 26.0
BARRIER_Z = RAMP_LIP_Z + 42.0  # past where the car lands, short of the targets
HIGH_TOP = 30.0


def highjump_zone(x):
    kids = []
    # The catching zone: a tall open frame the thrown driver is held in.
    kids.append(node("Catch Zone", (x, HIGH_TOP / 2, HIGH_Z), components=[
        {"type": "BoxCollider", "IsTrigger": True, "Size": [10, HIGH_TOP, 8]}]))
    for sx in (-1, 1):
        for sz in (-1, 1):
            kids.append(block("Mast %d %d" % (sx, sz), (x + sx * 5.2, HIGH_TOP / 2, HIGH_Z + sz * 4.2),
                              (0.3, HIGH_TOP, 0.3), "materials/ChallengeDark"))
    kids.append(block("Back Net", (x, HIGH_TOP / 2, HIGH_Z + 4.3), (10.4, HIGH_TOP, 0.05), "materials/ChallengeNet",
                      solid=False))
    for h in range(5, int(HIGH_TOP) + 1, 5):
        kids.append(block("Mark %d" % h, (x, h, HIGH_Z + 4.25), (10.4, 0.12, 0.1),
                          "materials/ChallengeRed" if h % 10 == 0 else "materials/ChallengeYellow", solid=False))
        kids.append(plain_label("Mark %d m" % h, (x - 6.4, h, HIGH_Z + 4.2), "%d m" % h))
    kids.append(block("Pad", (x, 0.15, HIGH_Z), (10, 0.3, 8), "materials/ChallengeBlue", ground="Asphalt"))
    kids.append(node("Height Zero", (x, 0, HIGH_Z)))
    kids.append(node("HighJump Manager", components=[
        {"type": "HighJumpManager", "TitleKey": "challenge_highjump",
         "HighJumpTrigger": {"ref": "HighJump/Catch Zone", "type": "BoxCollider"},
         "CountStartPos": {"ref": "HighJump/Height Zero"}, "LevelCoefficent": 1.2}]))
    return kids


SKI_LEN = 90.0
HILL_GAP = 2.0  # the hill starts just past the lip, below it, so a car leaving the lip clears its front


def skijump_zone(x):
    kids = []
    kids.append(node("Landing Hill", (x, 0, RAMP_LIP_Z + HILL_GAP), components=mesh("meshes/Challenges/SkiSlope",
                                                                          "materials/ChallengeWhite") + [
        {"type": "MeshCollider", "Mesh": {"asset": "meshes/Challenges/SkiSlope"}},
        {"type": "ObjectGroundEntity", "GroundType": "Asphalt"}]))
    kids.append(block("Landing Strip", (x, 0.01, RAMP_LIP_Z + HILL_GAP + 40 + (SKI_LEN - 42) / 2), (16, 0.02, SKI_LEN - 42),
                      "materials/ChallengeWhite", solid=False))
    kids.append(node("Landing Zone", (x, 0, RAMP_LIP_Z), components=[
        {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 15, SKI_LEN / 2], "Size": [30, 30, SKI_LEN]}]))
    for d in range(10, int(SKI_LEN) + 1, 10):
        z = RAMP_LIP_Z + d
        # Height of the hill under the mark (see the slope's profile).
        t = min(max(d - HILL_GAP, 0) / 40.0, 1.0)
        y = 2.6 * (1 - t) * (1 - t)
        kids.append(block("Line %d" % d, (x, y + 0.04, z), (16, 0.03, 0.25),
                          "materials/ChallengeRed" if d % 50 == 0 else "materials/ChallengeBlue", solid=False))
        kids.append(plain_label("Mark %d m" % d, (x + 9.5, y + 1.2, z), "%d m" % d))
    kids.append(node("SkiJump Manager", components=[
        {"type": "SkiJumpManager", "TitleKey": "challenge_skijump",
         "TriggerCollider": {"ref": "SkiJump/Landing Zone", "type": "BoxCollider"}, "LevelCoefficent": 1.2}]))
    return kids


CONTENT = {
    "BarrelJump": barrel_zone,
    "Basketball": basket_zone,
    "Football": football_zone,
    "HighJump": highjump_zone,
    "SkiJump": skijump_zone,
}

# --- screens -----------------------------------------------------------------------------------


def rect(amin, amax, size, pos, pivot=None):
    r = {"type": "RectTransform", "AnchorMin": amin, "AnchorMax": amax, "SizeDelta": size, "AnchoredPosition": pos}
    if pivot:
        r["Pivot"] = pivot
    return r


def text_node(name, r, content, size, color="#ffffff", align="MiddleCenter", term=None, bold=False):
    comps = [r, {"type": "Text", "Content": content, "FontSize": size, "Alignment": align, "Color": color,
                 "RaycastTarget": False, "Bold": bold}]
    if term:
        comps.append({"type": "LocalizedText", "Term": term, "UpperCase": True})
    return node(name, components=comps)


def record_panel():
    return node("Record Canvas", components=[
        {"type": "Canvas", "SortOrder": 20, "ScaleMode": "ScaleWithScreenSize", "ReferenceResolution": [1920, 1080],
         "MatchWidthOrHeight": 0.5},
        rect([0, 0], [1, 1], [0, 0], [0, 0])], children=[
        node("Record Panel", components=[
            rect([1, 1], [1, 1], [360, 190], [-210, -200]),
            {"type": "Image", "Color": "#1c2230e0", "RaycastTarget": False},
            {"type": "CanvasGroup", "Alpha": 0, "Interactable": False, "BlocksRaycasts": False},
            {"type": "RecordUIManager", "RecordText": {"ref": "./Best Value", "type": "Text"},
             "ResultText": {"ref": "./Now Value", "type": "Text"}, "NewBestLabel": {"ref": "./New Best"}}],
            children=[
                text_node("Best Caption", rect([0, 1], [0, 1], [160, 50], [95, -40]), "best", 30, "#c9d1dc",
                          "MiddleLeft", term="record_best"),
                text_node("Best Value", rect([1, 1], [1, 1], [170, 50], [-100, -40]), "0", 40, "#f2d23b",
                          "MiddleRight", bold=True),
                text_node("Now Caption", rect([0, 1], [0, 1], [160, 50], [95, -95]), "now", 30, "#c9d1dc",
                          "MiddleLeft", term="record_now"),
                text_node("Now Value", rect([1, 1], [1, 1], [170, 50], [-100, -95]), "0", 40, "#ffffff",
                          "MiddleRight", bold=True),
                node("New Best", components=[rect([0, 0], [1, 0], [-30, 44], [0, 34]),
                                             {"type": "Image", "Color": "#e8702a", "RaycastTarget": False}],
                     children=[text_node("Label", rect([0, 0], [1, 1], [0, 0], [0, 0]), "new best", 30, "#ffffff",
                                         term="record_new_best", bold=True)]),
            ]),
    ])


def button(name, r, term, color="#2a62c8", click=None):
    comps = [r, {"type": "Image", "Color": color}, {"type": "Button", "OnClick": click or []}]
    return node(name, components=comps, children=[
        text_node("Label", rect([0, 0], [1, 1], [0, 0], [0, 0]), term, 32, "#ffffff", term=term, bold=True)])


def briefing():
    zone_buttons = []
    for i, (key, x) in enumerate(ZONES):
        zone_buttons.append(button("Zone " + key, rect([0.5, 0], [0.5, 0], [300, 70], [-640 + i * 320, 150]),
                                   "challenge_" + key.lower(), color="#2e3645",
                                   click=[{"target": key + "/Zone Start", "type": "ChallengeZone", "op": "Choose"}]))
    return node("Briefing Canvas", components=[
        {"type": "Canvas", "SortOrder": 40, "ScaleMode": "ScaleWithScreenSize", "ReferenceResolution": [1920, 1080],
         "MatchWidthOrHeight": 0.5},
        rect([0, 0], [1, 1], [0, 0], [0, 0]),
        {"type": "CanvasGroup"},
        {"type": "RaceBeginScreen", "MissionsLayout": {"ref": "./Window/Quests"},
         "MissionDollarTemplate": {"asset": "templates/QuestRow"}, "MissionRPTemplate": {"asset": "templates/QuestRow"},
         "CollectRPSound": {"asset": "sounds/UiClick"}, "IntroCamera": {"ref": "IntroCamera", "type": "PreviewCamera"}}],
        children=[
            node("Dim", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]), {"type": "Image", "Color": "#0b0e1499"}]),
            node("Window", components=[rect([0.5, 0.5], [0.5, 0.5], [1000, 640], [0, 90]),
                                       {"type": "Image", "Color": "#161b26ee"}], children=[
                text_node("Title", rect([0, 1], [1, 1], [0, 80], [0, -50]), "challenges_title", 54, "#f2a93b",
                          term="challenges_title", bold=True),
                text_node("Hint", rect([0, 1], [1, 1], [-60, 60], [0, -110]), "challenges_hint", 28, "#c9d1dc",
                          term="challenges_hint"),
                text_node("Quests Title", rect([0, 1], [1, 1], [-60, 50], [0, -165]), "quests_title", 30,
                          "#ffffff", "MiddleLeft", term="quests_title", bold=True),
                node("Quests", components=[rect([0, 0], [1, 1], [-60, -300], [0, -60]),
                                           {"type": "VerticalLayoutGroup", "Spacing": 8, "ControlChildWidth": True}]),
            ]),
            text_node("Zones Title", rect([0.5, 0], [0.5, 0], [1200, 50], [0, 235]), "challenges_choose", 30,
                      "#ffffff", term="challenges_choose", bold=True),
        ] + zone_buttons + [
            button("Continue Button", rect([0.5, 0], [0.5, 0], [420, 80], [0, 60]), "challenges_drive", color="#e8702a",
                   click=[{"target": "Briefing Canvas", "type": "RaceBeginScreen", "op": "Continue"}]),
        ])


# --- the scene ---------------------------------------------------------------------------------


def prop(template, name, pos, yaw=0.0):
    n = {"template": "templates/props/" + template, "name": name, "position": v(*pos)}
    if yaw:
        n["rotation"] = v(0, yaw, 0)
    return n


def dressing():
    """Fixed and draw-only props only, kept off the lanes and the flights (x0 +- 12 m)."""
    kids = []
    for key, x in ZONES:
        kids.append(prop("StartGantry", "Gantry " + key, (x, 0, 4)))
        kids.append(prop("DecalStartLine", "Start Line " + key, (x, 0, 3)))
        kids.append(prop("DecalArrow", "Arrow " + key, (x, 0, 40)))
        for i, z in enumerate((22, 46, 70)):
            kids.append(prop("TyreStack", "Tyres %s L%d" % (key, i), (x - 6.5, 0, z)))
            kids.append(prop("TyreStack", "Tyres %s R%d" % (key, i), (x + 6.5, 0, z)))
        kids.append(prop("LightPole", "Light %s L" % key, (x - 9, 0, 60)))
        kids.append(prop("LightPole", "Light %s R" % key, (x + 9, 0, 60), 180))
        kids.append(prop("DecalTyreMarks", "Marks " + key, (x + 1.2, 0, RAMP_Z - 12), 6))
    # Between the zones: trees, bushes, a container yard and the stands by the goal.
    for i, x in enumerate((-150.0, -90.0, -30.0, 30.0, 90.0, 150.0)):
        for j, z in enumerate((-20.0, 35.0, 95.0, 165.0, 225.0)):
            kind = ("Tree", "TreeB", "Bush")[(i + j) % 3]
            kids.append(prop(kind, "%s %d %d" % (kind, i, j), (x + (j % 2) * 4 - 2, 0, z)))
        kids.append(prop("Bush", "Bush %d a" % i, (x + 3, 0, 60)))
        kids.append(prop("RockSmall", "Rock %d" % i, (x - 4, 0, 130 + i * 7)))
    kids.append(prop("Grandstand", "Goal Stand", (-20, 0, GOAL_Z - 6), 90))
    kids.append(prop("Grandstand", "Hoop Stand", (-80, 0, RAMP_LIP_Z + 30), 90))
    kids.append(prop("ContainerRed", "Container 1", (-30, 0, 120), 90))
    kids.append(prop("ContainerBlue", "Container 2", (30, 0, 200), 90))
    kids.append(prop("ContainerGreen", "Container 3", (90, 0, 140), 90))
    kids.append(prop("Building", "Office", (0, 0, -40), 180))
    kids.append(prop("Billboard", "Billboard", (-60, 0, -30)))
    for i, (x, z) in enumerate(((-260, 60), (260, 120), (0, 330), (-200, 320), (200, 320), (-280, -40))):
        kids.append(prop("HillLarge" if i % 2 == 0 else "HillSmall", "Hill %d" % i, (x, 0, z)))
    return node("Dressing", children=kids)


def from_prototype(root):
    """The ground detection (with its particles) and the garage's car copies as the play scene has them."""
    with open(os.path.join(root, "assets", "scenes", "PrototypeScene.json")) as f:
        proto = json.load(f)["nodes"]
    ground = [n for n in proto if n["name"] == "GroundDetection"]
    cars = [dict(n, position=v(0, 0.3, 0)) for n in proto if n.get("template", "").startswith("templates/Hatchback")]
    return ground, cars


def scene(root):
    ground_detection, cars = from_prototype(root)
    nodes = [
        node("Sun", rot=(60, 200, 0), components=[
            {"type": "Light", "Type": "Directional", "LightColor": "#ffffff", "Intensity": 1.25, "Shadows": True,
             "ShadowStrength": 0.8, "ShadowBias": 0.05}]),
        node("SceneLook", components=[
            {"type": "SceneLook", "SkyZenith": "#3f86e0", "SkyHorizon": "#c6def2", "Ground": "#5d6a4e",
             "CloudCover": 0.5, "Fog": True, "FogColor": "#d0e0ee", "FogDensity": 0.003, "AmbientIntensity": 1.0,
             "BloomThreshold": 1.0, "BloomIntensity": 0.6}]),
    ] + ground_detection + [
        node("Ground", components=mesh("meshes/Challenges/Ground", "materials/Grass") + [
            {"type": "MeshCollider", "Mesh": {"asset": "meshes/Challenges/Ground"}, "Friction": 0.9},
            {"type": "ObjectGroundEntity", "GroundType": "Asphalt"}]),
    ]
    for key, x in ZONES:
        nodes.append(node(key, children=approach(key, x) + CONTENT[key](x)))
    nodes += cars
    nodes.append(dressing())
    nodes.append(node("RespawnPoints", children=[
        node("Start " + key, (x, 0.3, 0), tag="Respawn") for key, x in ZONES]))
    starts = [{"ref": "RespawnPoints/Start " + key} for key, _ in ZONES]
    # The player starts in the middle (football); the briefing's zone buttons move him.
    middle = starts[2:3] + starts[:2] + starts[3:]
    nodes += [
        node("GameController", components=[{"type": "GameController", "StartPositions": middle}]),
        node("SceneLoader", components=[{"type": "LoadScene"}]),
        node("DriverCamera", active=False, components=[
            {"type": "Camera", "FieldOfView": 60, "NearClip": 0.1, "FarClip": 800, "Clear": "Sky"},
            {"type": "OrbitCamera", "Distance": 8, "MinDistance": 3, "MaxDistance": 15, "Pitch": 16,
             "Smoothing": 0.15}]),
        node("Driver", components=[
            {"type": "SeatDriver", "Skin": "DriverMan"},
            {"type": "RagdollDriver", "OrbitCamera": {"ref": "DriverCamera", "type": "OrbitCamera"},
             "MenSkins": ["DriverMan"], "WomenSkins": ["DriverWoman"]},
            {"type": "KickMomentum", "Share": 1.0}, {"type": "FlyKeys"}]),
        {"template": "templates/KickHud", "name": "KickHud", "overrides": [
            {"path": "Fly Controls/" + b, "components": [{"type": "HoldButton", "OnHeld": [
                {"target": "Driver", "type": "RagdollDriver", "op": "Press%sButton" % b}]}]}
            for b in ("Left", "Right", "Forward", "Back")]},
        {"template": "templates/PauseScreen", "name": "PauseScreen"},
        node("Respawn", components=[{"type": "RespawnManager", "RespawnPoints": starts}]),
        out_of_bounds(),
        {"template": "templates/QuestSystem", "name": "Quest System"},
        record_panel(),
        briefing(),
    ] + intro()
    return {"// what": "Challenges: five driver-throw zones side by side (barrels, hoops, goal, high jump, ski "
                       "jump), each with its road, launch ramp and sign. Written by scripts/make_challenges_scene.py.",
            "nodes": nodes}


def look_rotation(frm, to):
    """Euler degrees (pitch, yaw, 0) of a node at frm looking at to (+Z forward, Y up)."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    return v(-math.degrees(math.atan2(dy, math.hypot(dx, dz))), math.degrees(math.atan2(dx, dz)), 0)


# The intro flight: in over the barrel wall, along the targets past the hoops, the goal and the
# tower, round the ski hill and down behind the car on the middle start.
INTRO = [((-175, 38, -30), (-120, 2, 140)), ((-95, 24, 95), (-60, 6, 150)), ((0, 20, 105), (0, 2, 175)),
         ((80, 26, 110), (60, 14, 160)), ((160, 30, 60), (120, 0, 180)), ((40, 14, -30), (0, 1, 20)),
         ((0, 4.5, -10), (0, 1.5, 14))]
INTRO_TIME = 10.0


def intro():
    """The briefing's Continue starts the flight (the camera's node stays off until then)."""
    path = [node("P%d" % i, p, rot=look_rotation(p, t)) for i, (p, t) in enumerate(INTRO)]
    return [node("IntroPath", children=path),
            node("IntroCamera", INTRO[0][0], rot=look_rotation(*INTRO[0]), active=False, components=[
                {"type": "Camera", "enabled": False, "FieldOfView": 55, "NearClip": 0.3, "FarClip": 900, "Clear": "Sky"},
                {"type": "PreviewCamera", "FlightTime": INTRO_TIME,
                 "Points": [{"ref": "IntroPath/P%d" % i} for i in range(len(INTRO))]}])]


def out_of_bounds():
    x0, x1, z0, z1 = GROUND
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    sides = [("North", (cx, 0, z1 + 6), (w + 24, 40, 12)), ("South", (cx, 0, z0 - 6), (w + 24, 40, 12)),
             ("East", (x1 + 6, 0, cz), (12, 40, d + 24)), ("West", (x0 - 6, 0, cz), (12, 40, d + 24))]
    return node("OutOfBounds", components=[{"type": "OutOfBounds", "Triggers": [
        {"ref": "OutOfBounds/" + n, "type": "BoxCollider"} for n, _, _ in sides]}], children=[
        node(n, p, components=[{"type": "BoxCollider", "IsTrigger": True, "Size": v(*s)}]) for n, p, s in sides])


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "assets", "scenes", "Challenges.json"), "w") as f:
        json.dump(scene(root), f, indent=1)
        f.write("\n")

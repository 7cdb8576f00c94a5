# Mira, the sample's character: a half-body figure on the character stand-in. Each part is drawn
# on its own, placed into one 1024x1024 texture, and mapped 1:1 onto the model's 1000x1000 canvas
# (x right, y down; the figure's bottom edge is the canvas's). The model, the motions and the
# expressions are written as the JSON files docs/formats.md "Character files" describes.
import json
import math
import os

from artkit import TMP, finish, run

ATLAS = 1024
CANVAS = 1000

SKIN = "#f6d3b8"
SKIN_SHADE = "#eab99a"
HAIR = "#6b3f2a"
HAIR_DARK = "#52301f"
HAIR_LIGHT = "#8a5638"
COAT = "#2f7f7a"
COAT_DARK = "#235e5a"
ARM = "#28706b"
SCARF = "#f3c250"
SCARF_DARK = "#d9a441"
SHIRT = "#fbf3e2"
INK = "#3b2a20"
EYE = "#2c2230"
LIP = "#b8545a"
MOUTH_IN = "#7a2f3a"
BLUSH = "rgba(240,120,120,0.45)"

# Every part: atlas place (x, y, w, h), canvas place (x, y) of its top-left corner, its MVG
# drawing in its own pixels (drawn at twice the size for smooth edges).
PARTS = {}


def part(name, atlas, canvas, draw):
    PARTS[name] = {"atlas": atlas, "canvas": canvas, "draw": draw}


part("HairBack", (644, 0, 380, 460), (308, 110),
     "fill %s path 'M 192,14 C 330,14 372,120 366,230 C 362,330 376,390 352,430 Q 300,452 250,434 Q 192,454 134,434 Q 84,452 32,430 "
     "C 8,390 22,330 18,230 C 12,120 54,14 192,14 Z'" % HAIR_DARK)
part("Body", (0, 0, 640, 520), (180, 480),
     # neck, shoulders in the coat, shirt and scarf, buttons; her left arm (the viewer's right)
     # is a part of its own so that it can wave.
     "fill %s path 'M 280,0 L 360,0 L 366,80 L 274,80 Z' "
     "fill %s path 'M 274,52 Q 320,76 366,52 L 366,70 Q 320,92 274,70 Z' "
     "fill %s path 'M 60,520 L 70,250 Q 80,140 190,110 L 280,70 Q 320,96 360,70 L 450,110 "
     "Q 560,140 570,250 L 580,520 Z' "
     "fill %s path 'M 70,250 Q 80,140 190,110 L 200,520 L 60,520 Z' "
     "fill %s path 'M 262,78 L 320,240 L 378,78 Q 320,104 262,78 Z' "
     "fill %s path 'M 250,72 Q 320,118 390,72 L 410,96 Q 320,150 230,96 Z' "
     "fill %s path 'M 300,120 L 276,300 L 310,290 L 330,126 Z' "
     "fill %s path 'M 190,110 L 300,300 L 262,520 M 450,110 L 340,300 L 378,520' "
     "fill %s circle 320,330 320,318 circle 320,400 320,388 circle 320,470 320,458 "
     "fill none stroke %s stroke-width 5 path 'M 262,90 L 300,300 L 280,520 M 378,90 L 340,300 L 360,520'"
     % (SKIN_SHADE, "rgba(0,0,0,0.12)", COAT, COAT_DARK, SHIRT, SCARF, SCARF_DARK, COAT, SCARF_DARK, COAT_DARK))
part("ArmRest", (718, 464, 146, 420), (616, 584),
     # the right arm at rest, inside the coat's outline like the left one (the body's shading)
     "fill %s path 'M 134,146 Q 124,36 14,6 L 4,416 L 144,416 Z' "
     "fill none stroke %s stroke-width 3 path 'M 14,10 L 6,416'" % (ARM, COAT_DARK))
part("ArmWave", (868, 464, 156, 420), (668, 262),
     # a raised forearm and an open hand: shoulder at the bottom, the hand at the top
     "translate -4,0 fill %s path 'M 40,410 L 30,330 Q 26,270 60,240 L 80,150 L 128,156 L 116,250 Q 130,330 120,410 Z' "
     "fill %s rectangle 70,140 134,164 "
     "fill %s path 'M 78,146 Q 70,100 78,70 L 84,30 Q 90,18 98,30 L 100,62 L 108,18 Q 116,8 122,20 L 120,64 "
     "L 132,28 Q 140,20 146,32 L 138,80 L 150,60 Q 160,56 158,70 L 140,120 Q 130,150 120,150 Z'"
     % (COAT, SHIRT, SKIN))
part("Face", (0, 526, 330, 370), (335, 150),
     "fill %s ellipse 30,200 24,34 0,360 ellipse 300,200 24,34 0,360 "
     "fill %s path 'M 165,18 C 270,18 310,100 306,190 C 302,290 230,352 165,352 C 100,352 28,290 24,190 "
     "C 20,100 60,18 165,18 Z' "
     "fill none stroke %s stroke-width 4 path 'M 158,248 Q 165,256 172,248'" % (SKIN_SHADE, SKIN, SKIN_SHADE))
part("HairFront", (334, 526, 380, 250), (300, 104),
     # the top of the head and a side-swept fringe that stops above the brows
     "fill %s path 'M 40,210 C 20,100 100,20 200,20 C 300,20 384,90 364,220 C 350,170 330,150 300,140 "
     "C 260,170 210,180 160,176 C 180,160 196,146 204,126 C 160,160 100,176 60,170 Q 44,190 40,210 Z' "
     "fill none stroke %s stroke-width 5 path 'M 120,60 Q 170,40 220,48'" % (HAIR, HAIR_LIGHT))
part("EyeL", (0, 900, 56, 72), (417, 314),
     "fill %s ellipse 28,36 19,27 0,360 fill white circle 22,26 22,19 circle 33,44 33,41" % EYE)
part("EyeR", (60, 900, 56, 72), (527, 314),
     "fill %s ellipse 28,36 19,27 0,360 fill white circle 22,26 22,19 circle 33,44 33,41" % EYE)
part("EyeClosedL", (120, 900, 72, 36), (409, 338),
     "fill none stroke %s stroke-width 6 stroke-linecap round path 'M 10,12 Q 36,34 62,12'" % EYE)
part("EyeClosedR", (200, 900, 72, 36), (519, 338),
     "fill none stroke %s stroke-width 6 stroke-linecap round path 'M 10,12 Q 36,34 62,12'" % EYE)
part("BrowL", (280, 900, 84, 32), (404, 278),
     "fill none stroke %s stroke-width 9 stroke-linecap round path 'M 10,22 Q 40,6 74,16'" % HAIR_DARK)
part("BrowR", (370, 900, 84, 32), (512, 278),
     "fill none stroke %s stroke-width 9 stroke-linecap round path 'M 10,16 Q 44,6 74,22'" % HAIR_DARK)
part("CheekL", (460, 900, 76, 44), (382, 392), "fill %s ellipse 38,22 32,16 0,360" % BLUSH)
part("CheekR", (540, 900, 76, 44), (542, 392), "fill %s ellipse 38,22 32,16 0,360" % BLUSH)
part("MouthNeutral", (620, 900, 96, 48), (452, 418),
     "fill none stroke %s stroke-width 6 stroke-linecap round path 'M 28,24 Q 48,30 68,24'" % LIP)
part("MouthSmile", (720, 900, 96, 48), (452, 418),
     "fill %s path 'M 18,16 Q 48,52 78,16 Q 48,30 18,16 Z' "
     "fill none stroke %s stroke-width 5 stroke-linecap round path 'M 18,16 Q 48,52 78,16'" % (MOUTH_IN, LIP))
part("MouthSad", (820, 900, 96, 48), (452, 418),
     "fill none stroke %s stroke-width 6 stroke-linecap round path 'M 26,34 Q 48,14 70,34'" % LIP)
part("MouthOpen", (920, 900, 96, 80), (452, 402),
     "fill %s ellipse 48,40 30,32 0,360 fill #e77f86 ellipse 48,60 18,10 0,360 "
     "fill none stroke %s stroke-width 4 ellipse 48,40 30,32 0,360" % (MOUTH_IN, LIP))


def draw_atlas(path):
    atlas = os.path.join(TMP, "atlas.png")
    run(["-size", "%dx%d" % (ATLAS, ATLAS), "xc:none", atlas])
    for name, p in PARTS.items():
        ax, ay, w, h = p["atlas"]
        piece = os.path.join(TMP, name + ".png")
        run(["-size", "%dx%d" % (w * 2, h * 2), "xc:none", "-draw", "scale 2,2 " + p["draw"],
             "-filter", "Triangle", "-resize", "%dx%d!" % (w, h), piece])
        run([atlas, piece, "-geometry", "+%d+%d" % (ax, ay), "-compose", "Over", "-composite", atlas])
    finish(atlas, path)


# --- The model --------------------------------------------------------------------------------

def key(value, **form):
    return dict(value=value, **form)


def deformer(param, *keys):
    return {"parameter": param, "keys": list(keys)}


def centre(name):
    cx, cy = PARTS[name]["canvas"]
    _, _, w, h = PARTS[name]["atlas"]
    return [cx + w / 2, cy + h / 2]


def quad(name, part_id, order, deformers=(), pivot=None):
    ax, ay, w, h = PARTS[name]["atlas"]
    cx, cy = PARTS[name]["canvas"]
    u0, u1 = ax / ATLAS, (ax + w) / ATLAS
    v0, v1 = 1 - ay / ATLAS, 1 - (ay + h) / ATLAS   # v up
    return {
        "id": "D_" + name.upper(), "part": part_id, "texture": 0, "order": order,
        "vertices": [cx, cy, cx + w, cy, cx + w, cy + h, cx, cy + h],
        "uvs": [round(u0, 6), round(v0, 6), round(u1, 6), round(v0, 6), round(u1, 6), round(v1, 6),
                round(u0, 6), round(v1, 6)],
        "triangles": [0, 1, 2, 0, 2, 3],
        "pivot": pivot or centre(name),
        "deformers": list(deformers),
    }


PARAMETERS = [
    # id, min, max, default
    ("PARAM_ANGLE_X", -30, 30, 0),        # head turned left / right
    ("PARAM_ANGLE_Y", -30, 30, 0),        # head up / down
    ("PARAM_ANGLE_Z", -30, 30, 0),        # head tilted
    ("PARAM_BODY_ANGLE_X", -10, 10, 0),   # the body sways
    ("PARAM_BREATH", 0, 1, 0),
    ("PARAM_EYE_L_OPEN", 0, 1.3, 1),      # 0 closed, 1 open, 1.3 wide open
    ("PARAM_EYE_R_OPEN", 0, 1.3, 1),
    ("PARAM_BROW_L_Y", -1, 1, 0),         # 1 raised
    ("PARAM_BROW_R_Y", -1, 1, 0),
    ("PARAM_BROW_L_ANGLE", -1, 1, 0),     # 1 the inner end up (worried), -1 down (cross)
    ("PARAM_BROW_R_ANGLE", -1, 1, 0),
    ("PARAM_MOUTH_OPEN_Y", -1, 1, 0),     # 0 closed; 1 round and tall, -1 wide and flat
    ("PARAM_MOUTH_FORM", -1, 1, 0),       # -1 sad, 0 neutral, 1 smiling
    ("PARAM_CHEEK", 0, 1, 0),             # blush
    ("PARAM_ARM_WAVE", -1, 1, 0),         # the waving arm's swing
    ("PARAM_HAIR_FRONT", -1, 1, 0),       # hair swing, driven by the physics
    ("PARAM_HAIR_BACK", -1, 1, 0),
]

NECK = [500, 500]
HIPS = [500, 1000]


def model():
    # The head follows the body's sway and breath (parts are not nested, so it is keyed here).
    head_deformers = [
        deformer("PARAM_ANGLE_X", key(-30, x=-18), key(30, x=18)),
        deformer("PARAM_ANGLE_Y", key(-30, y=8), key(30, y=-8)),
        deformer("PARAM_ANGLE_Z", key(-30, angle=-10), key(30, angle=10)),
        deformer("PARAM_BODY_ANGLE_X", key(-10, x=-30, angle=-3), key(10, x=30, angle=3)),
        deformer("PARAM_BREATH", key(0), key(1, y=-7)),
    ]
    body_deformers = [
        deformer("PARAM_BODY_ANGLE_X", key(-10, angle=-3), key(10, angle=3)),
        deformer("PARAM_BREATH", key(0), key(1, scaleY=1.014)),
    ]
    arm_deformers = [
        deformer("PARAM_BODY_ANGLE_X", key(-10, x=-18, angle=-3), key(10, x=18, angle=3)),
        deformer("PARAM_BREATH", key(0), key(1, y=-4)),
    ]
    parts = [
        {"id": "PARTS_BODY", "pivot": HIPS, "deformers": body_deformers},
        {"id": "PARTS_ARM_REST", "pivot": [740, 620], "deformers": arm_deformers},
        {"id": "PARTS_ARM_WAVE", "opacity": 0, "pivot": [720, 650], "deformers": arm_deformers},
        {"id": "PARTS_HEAD", "pivot": NECK, "deformers": head_deformers},
    ]
    # Features slide a little further than the head when it turns: a hint of depth.
    def features(extra=()):
        return [deformer("PARAM_ANGLE_X", key(-30, x=-10), key(30, x=10)),
                deformer("PARAM_ANGLE_Y", key(-30, y=6), key(30, y=-6))] + list(extra)

    def eye(side):
        p = "PARAM_EYE_%s_OPEN" % side
        return deformer(p, key(0, scaleY=0.1, opacity=0), key(0.35, scaleY=0.4, opacity=1), key(1),
                        key(1.3, scaleX=1.1, scaleY=1.2))

    def eye_closed(side):
        return deformer("PARAM_EYE_%s_OPEN" % side, key(0), key(0.35, opacity=0), key(1.3, opacity=0))

    def brow(side, sign):
        return [deformer("PARAM_BROW_%s_Y" % side, key(-1, y=8), key(1, y=-22)),
                deformer("PARAM_BROW_%s_ANGLE" % side, key(-1, angle=12 * sign), key(1, angle=-14 * sign))]

    def closed_mouth(form_keys):
        return features([deformer("PARAM_MOUTH_OPEN_Y", key(-1, opacity=0), key(-0.25, opacity=0),
                                  key(-0.05), key(0.05), key(0.25, opacity=0), key(1, opacity=0)),
                         deformer("PARAM_MOUTH_FORM", *form_keys)])

    open_mouth = features([deformer(
        "PARAM_MOUTH_OPEN_Y", key(-1, scaleX=1.3, scaleY=0.55), key(-0.25, scaleX=1.1, scaleY=0.3),
        key(-0.05, scaleX=1.0, scaleY=0.2, opacity=0), key(0.05, scaleX=0.8, scaleY=0.2, opacity=0),
        key(0.25, scaleX=0.8, scaleY=0.35), key(1, scaleX=0.95, scaleY=1.0))])

    hair_back = [deformer("PARAM_HAIR_BACK", key(-1, x=-10, angle=-3), key(1, x=10, angle=3))]
    hair_front = [deformer("PARAM_HAIR_FRONT", key(-1, x=-6, angle=-2.5), key(1, x=6, angle=2.5))]
    drawables = [
        quad("HairBack", "PARTS_HEAD", 5, hair_back, pivot=[500, 200]),
        quad("Body", "PARTS_BODY", 10),
        quad("ArmRest", "PARTS_ARM_REST", 12),
        quad("ArmWave", "PARTS_ARM_WAVE", 12,
             [deformer("PARAM_ARM_WAVE", key(-1, angle=-16), key(1, angle=16))], pivot=[720, 650]),
        quad("Face", "PARTS_HEAD", 20, features()[:0]),
        quad("CheekL", "PARTS_HEAD", 21, features([deformer("PARAM_CHEEK", key(0, opacity=0), key(1))])),
        quad("CheekR", "PARTS_HEAD", 21, features([deformer("PARAM_CHEEK", key(0, opacity=0), key(1))])),
        quad("EyeL", "PARTS_HEAD", 22, features([eye("L")])),
        quad("EyeR", "PARTS_HEAD", 22, features([eye("R")])),
        quad("EyeClosedL", "PARTS_HEAD", 22, features([eye_closed("L")]), pivot=centre("EyeL")),
        quad("EyeClosedR", "PARTS_HEAD", 22, features([eye_closed("R")]), pivot=centre("EyeR")),
        quad("BrowL", "PARTS_HEAD", 24, features(brow("L", 1))),
        quad("BrowR", "PARTS_HEAD", 24, features(brow("R", -1))),
        quad("MouthNeutral", "PARTS_HEAD", 23,
             closed_mouth([key(-1, opacity=0), key(-0.5, opacity=0), key(0), key(0.5, opacity=0), key(1, opacity=0)])),
        quad("MouthSmile", "PARTS_HEAD", 23, closed_mouth([key(-1, opacity=0), key(0, opacity=0), key(0.5), key(1)])),
        quad("MouthSad", "PARTS_HEAD", 23, closed_mouth([key(-1), key(-0.5), key(0, opacity=0), key(1, opacity=0)])),
        quad("MouthOpen", "PARTS_HEAD", 23, open_mouth, pivot=[500, 434]),
        quad("HairFront", "PARTS_HEAD", 30, hair_front, pivot=[500, 150]),
    ]
    return {
        "type": "model", "version": 1, "name": "Mira",
        "canvas": {"width": CANVAS, "height": CANVAS},
        "parameters": [{"id": i, "min": lo, "max": hi, "default": d} for i, lo, hi, d in PARAMETERS],
        "parts": parts,
        "drawables": drawables,
        "eyeBlink": ["PARAM_EYE_L_OPEN", "PARAM_EYE_R_OPEN"],
        "lipSync": ["PARAM_MOUTH_OPEN_Y"],
    }


# --- Motions and expressions ------------------------------------------------------------------

def curve(pid, keys, target="parameter"):
    return {"target": target, "id": pid, "keys": [[round(t, 3), round(v, 3)] for t, v in keys]}


def idle():
    """Six seconds, looping: breathing twice, a slow sway, the head drifting, one blink."""
    n = 48
    length = 6.0
    times = [length * i / n for i in range(n + 1)]
    wave = lambda f, a, ph=0.0: [(t, a * math.sin(2 * math.pi * f * t / length + ph)) for t in times]
    breath = [(t, 0.5 - 0.5 * math.cos(2 * math.pi * 2 * t / length)) for t in times]
    blink = [(0, 1), (2.4, 1), (2.5, 0), (2.56, 0), (2.7, 1), (4.8, 1), (4.9, 0), (4.95, 0), (5.1, 1), (6, 1)]
    return {"type": "motion", "version": 1, "duration": length, "loop": True, "fadeIn": 500, "fadeOut": 500,
            "curves": [curve("PARAM_BREATH", breath), curve("PARAM_BODY_ANGLE_X", wave(1, 3)),
                       curve("PARAM_ANGLE_X", wave(1, 6, 0.6)), curve("PARAM_ANGLE_Z", wave(1, 4, 1.7)),
                       curve("PARAM_ANGLE_Y", wave(2, 3, 0.3)),
                       curve("PARAM_EYE_L_OPEN", blink), curve("PARAM_EYE_R_OPEN", blink)]}


def wave():
    """The arm comes up, waves three times and goes down; the head tilts with it. The arm is
    back down before the fade-out, since a fading motion only leans its values towards its own."""
    swing = [(0, 0)] + [(0.3 + 0.26 * i, (-1 if i % 2 else 1) * 0.9) for i in range(6)] + [(1.95, 0)]
    return {"type": "motion", "version": 1, "duration": 2.6, "loop": False, "fadeIn": 200, "fadeOut": 300,
            "curves": [
                curve("PARTS_ARM_WAVE", [(0, 0), (0.1, 1), (1.95, 1), (2.1, 0)], target="part"),
                curve("PARTS_ARM_REST", [(0, 1), (0.1, 0), (1.95, 0), (2.1, 1)], target="part"),
                curve("PARAM_ARM_WAVE", swing),
                curve("PARAM_ANGLE_Z", [(0, 0), (0.5, 8), (1.9, 8), (2.3, 0)]),
                curve("PARAM_BODY_ANGLE_X", [(0, 0), (0.5, 2), (1.9, 2), (2.3, 0)]),
                curve("PARAM_EYE_L_OPEN", [(0, 1), (2.6, 1)]), curve("PARAM_EYE_R_OPEN", [(0, 1), (2.6, 1)]),
                curve("PARAM_BREATH", [(0, 0.3), (1.2, 0.8), (2.3, 0.3)]),
            ]}


def expression(params, fade=250):
    return {"type": "expression", "version": 1, "fadeIn": fade, "fadeOut": fade,
            "parameters": [{"id": i, "value": v, "blend": b} for i, v, b in params]}


EXPRESSIONS = {
    "Neutral": [("PARAM_MOUTH_FORM", 0, "overwrite"), ("PARAM_CHEEK", 0, "overwrite")],
    "Smile": [("PARAM_MOUTH_FORM", 1, "overwrite"), ("PARAM_CHEEK", 0.8, "overwrite"),
              ("PARAM_BROW_L_Y", 0.3, "add"), ("PARAM_BROW_R_Y", 0.3, "add"),
              ("PARAM_EYE_L_OPEN", 0.85, "multiply"), ("PARAM_EYE_R_OPEN", 0.85, "multiply")],
    "Sad": [("PARAM_MOUTH_FORM", -1, "overwrite"), ("PARAM_CHEEK", 0, "overwrite"),
            ("PARAM_BROW_L_ANGLE", 1, "overwrite"), ("PARAM_BROW_R_ANGLE", 1, "overwrite"),
            ("PARAM_BROW_L_Y", -0.2, "add"), ("PARAM_BROW_R_Y", -0.2, "add"),
            ("PARAM_EYE_L_OPEN", 0.75, "multiply"), ("PARAM_EYE_R_OPEN", 0.75, "multiply"),
            ("PARAM_ANGLE_Y", -8, "add")],
    "Surprised": [("PARAM_MOUTH_FORM", 0, "overwrite"), ("PARAM_MOUTH_OPEN_Y", 0.35, "add"),
                  ("PARAM_BROW_L_Y", 1, "overwrite"), ("PARAM_BROW_R_Y", 1, "overwrite"),
                  ("PARAM_EYE_L_OPEN", 1.3, "multiply"), ("PARAM_EYE_R_OPEN", 1.3, "multiply"),
                  ("PARAM_ANGLE_Y", 6, "add")],
}


def physics():
    """The hair swings behind the head's turns and tilts and the body's sway."""
    inputs = [{"id": "PARAM_ANGLE_X", "type": "x", "weight": 0.6}, {"id": "PARAM_ANGLE_Z", "type": "angle", "weight": 0.5},
              {"id": "PARAM_BODY_ANGLE_X", "type": "x", "weight": 0.4}]
    return {"type": "physics", "version": 1, "settings": [
        {"id": "HairFront", "inputs": inputs, "outputs": [{"id": "PARAM_HAIR_FRONT", "scale": 1.0}],
         "pendulum": {"length": 1, "damping": 4, "gravity": 20}},
        {"id": "HairBack", "inputs": inputs, "outputs": [{"id": "PARAM_HAIR_BACK", "scale": 1.4}],
         "pendulum": {"length": 1.6, "damping": 3, "gravity": 20}},
    ]}


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def make(out):
    os.makedirs(out, exist_ok=True)
    draw_atlas(os.path.join(out, "Mira.png"))
    write_json(os.path.join(out, "Mira.model.json"), model())
    write_json(os.path.join(out, "idle.motion.json"), idle())
    write_json(os.path.join(out, "Wave.motion.json"), wave())
    for name, params in EXPRESSIONS.items():
        write_json(os.path.join(out, name + ".exp.json"), expression(params))
    write_json(os.path.join(out, "Hair.physics.json"), physics())

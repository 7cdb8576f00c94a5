# The interface sprites: cream paper, brown ink, a gold and a teal accent. Sliced sprites carry
# their nine-slice border in the picture ("sprite:border" LEFT BOTTOM RIGHT TOP, in pixels):
# the corners and edges inside the border stay as drawn, the middle stretches.
import os

from artkit import TMP, finish, run

PAPER = "#fbf3e2"
PAPER_SHADE = "#efe0c2"
INK = "#5a3e2b"
GOLD = "#d9a441"
GOLD_LIGHT = "#f0c868"
TEAL = "#2f7f7a"
TEAL_DARK = "#235e5a"
GREY = "#b9b2a6"
GREY_DARK = "#8a8378"

# name -> border (left, bottom, right, top); None for a simple sprite. The README lists the same.
BORDERS = {
    "DialogueBox": (40, 40, 40, 40),
    "NamePlate": (28, 20, 28, 20),
    "Button": (32, 30, 32, 30),
    "ButtonPressed": (32, 30, 32, 30),
    "ButtonDisabled": (32, 30, 32, 30),
    "Popup": (56, 56, 56, 56),
    "ChoiceButton": (44, 26, 36, 26),
    "SliderTrack": (14, 12, 14, 12),
    "SliderFill": (14, 12, 14, 12),
    "SliderHandle": None,
    "IconSettings": None,
    "IconBack": None,
    "ChapterCell": (40, 40, 40, 40),
    "Lock": None,
    "IconLantern": None,
}


def sprite(out, name, size, draw, supersample=4):
    """Drawn at four times the size and shrunk, for smooth edges."""
    w, h = size
    big = os.path.join(TMP, name + ".png")
    s = supersample
    run(["-size", "%dx%d" % (w * s, h * s), "xc:none", "-draw", "scale %d,%d %s" % (s, s, draw), big])
    border = BORDERS[name]
    extra = ["-set", "sprite:border", "%d %d %d %d" % border] if border else []
    finish(big, os.path.join(out, name + ".sprite.png"), scale="%dx%d!" % (w, h), extra=extra)


def rounded(x0, y0, x1, y1, r, fill, stroke=None, width=0):
    s = "fill %s " % fill
    s += ("stroke %s stroke-width %g " % (stroke, width)) if stroke else "stroke none "
    return s + "roundrectangle %g,%g %g,%g %g,%g " % (x0, y0, x1, y1, r, r)


def button(out, name, face, face_light, rim, drop):
    w, h = 128, 80
    d = rounded(3, 6 + drop, w - 3, h - 3, 26, rim)                     # the shadow edge below
    d += rounded(3, 3 + drop, w - 3, h - 9 + drop, 26, face, INK, 3)
    if face_light:
        d += rounded(12, 9 + drop, w - 12, 30 + drop, 12, face_light)   # a shine along the top
    sprite(out, name, (w, h), d)


def make_ui(out):
    os.makedirs(out, exist_ok=True)
    # The dialogue box: paper with an ink rim and a thin gold line inside it.
    d = rounded(2, 2, 126, 126, 30, PAPER, INK, 4)
    d += "fill none stroke %s stroke-width 2 roundrectangle 12,12 116,116 22,22" % GOLD
    sprite(out, "DialogueBox", (128, 128), d)
    # The speaker's name plate: a teal tab.
    d = rounded(2, 2, 158, 62, 20, TEAL, TEAL_DARK, 3)
    d += "fill none stroke %s stroke-width 1.5 roundrectangle 9,9 151,55 14,14" % PAPER
    sprite(out, "NamePlate", (160, 64), d)
    button(out, "Button", GOLD, GOLD_LIGHT, "#a8792c", 0)
    button(out, "ButtonPressed", "#c38f34", None, "#a8792c", 4)
    button(out, "ButtonDisabled", GREY, "#cdc7bc", GREY_DARK, 0)
    # The popup: paper with a double frame and small diamonds in the corners.
    d = rounded(2, 2, 158, 158, 24, PAPER, INK, 4)
    d += "fill none stroke %s stroke-width 2 roundrectangle 16,16 144,144 14,14" % GOLD
    for cx, cy in ((28, 28), (132, 28), (28, 132), (132, 132)):
        d += "fill %s stroke none polygon %d,%d %d,%d %d,%d %d,%d " % (GOLD, cx, cy - 7, cx + 7, cy, cx, cy + 7, cx - 7, cy)
    sprite(out, "Popup", (160, 160), d)
    # A choice: paper with a teal rim and a diamond on its left.
    d = rounded(2, 2, 158, 70, 16, PAPER, TEAL, 3)
    d += "fill %s stroke none polygon 22,24 34,36 22,48 10,36 " % TEAL
    sprite(out, "ChoiceButton", (160, 72), d)
    # Slider: a sunk ink track, a gold fill, a paper handle with a gold heart.
    d = rounded(1, 1, 63, 27, 12, "#6d5442", INK, 2)
    d += rounded(4, 4, 60, 11, 4, "rgba(0,0,0,0.25)")
    sprite(out, "SliderTrack", (64, 28), d)
    d = rounded(1, 1, 63, 27, 12, GOLD, "#a8792c", 2)
    d += rounded(6, 5, 58, 11, 3, GOLD_LIGHT)
    sprite(out, "SliderFill", (64, 28), d)
    d = "fill rgba(0,0,0,0.25) stroke none circle 28,31 28,53 "
    d += "fill %s stroke %s stroke-width 3 circle 28,27 28,4 " % (PAPER, INK)
    d += "fill %s stroke none circle 28,27 28,17" % GOLD
    sprite(out, "SliderHandle", (56, 56), d)
    # Icons: paper on an ink disc, readable over any scene.
    disc = "fill %s stroke %s stroke-width 3 circle 48,48 48,4 " % (INK, PAPER)
    gear = ""
    for i in range(8):
        gear += "push graphic-context translate 48,48 rotate %d fill %s stroke none rectangle -6,-30 6,-18 " \
                "pop graphic-context " % (i * 45, PAPER)
    gear += "fill %s stroke none circle 48,48 48,24 fill %s circle 48,48 48,39" % (PAPER, INK)
    sprite(out, "IconSettings", (96, 96), disc + gear)
    back = "fill %s stroke none polygon 26,48 50,26 50,40 70,40 70,56 50,56 50,70" % PAPER
    sprite(out, "IconBack", (96, 96), disc + back)
    # A chapter's cell in the list: a card with a gold corner ribbon.
    d = rounded(2, 2, 190, 118, 18, PAPER, INK, 3)
    d += rounded(10, 10, 182, 110, 12, PAPER_SHADE)
    d += "fill %s stroke none polygon 150,2 176,2 176,34 163,26 150,34" % GOLD
    sprite(out, "ChapterCell", (192, 120), d)
    # The padlock on a chapter still closed.
    d = "fill none stroke %s stroke-width 9 path 'M 30,46 L 30,32 Q 30,14 48,14 Q 66,14 66,32 L 66,46' " % INK
    d += rounded(18, 42, 78, 86, 10, GOLD, INK, 3)
    d += "fill %s stroke none circle 48,60 48,54 polygon 45,62 51,62 53,74 43,74" % INK
    sprite(out, "Lock", (96, 96), d)
    # The storm lantern the story sells: a glowing glass in a dark frame with a handle.
    d = "fill rgba(255,214,110,0.35) stroke none circle 48,54 48,14 "
    d += "fill none stroke %s stroke-width 5 path 'M 34,24 Q 48,4 62,24' " % INK
    d += rounded(28, 22, 68, 30, 3, INK)
    d += rounded(31, 30, 65, 76, 8, "#ffd76e", INK, 4)
    d += "fill #fff3c4 stroke none ellipse 48,56 8,12 0,360 "
    d += "fill none stroke %s stroke-width 3 line 48,30 48,42 line 48,70 48,76 " % INK
    d += rounded(26, 76, 70, 86, 3, INK)
    sprite(out, "IconLantern", (96, 96), d)


def make_effects(out):
    """Particle pictures (textures, white: the particles' colours tint them)."""
    os.makedirs(out, exist_ok=True)
    spark = os.path.join(TMP, "spark.png")
    run(["-size", "32x32", "radial-gradient:white-none", spark])
    finish(spark, os.path.join(out, "Spark.png"))
    drop = os.path.join(TMP, "drop.png")
    run(["-size", "16x128", "xc:none", "-draw", "scale 2,2 fill white roundrectangle 3,2 5,62 1,1",
         "-channel", "A", "(", "-size", "16x128", "gradient:rgba(255,255,255,0.1)-white", ")", "-compose",
         "Multiply", "-composite", "+channel", drop])
    finish(drop, os.path.join(out, "Raindrop.png"), scale="8x64!")

# The three scenes and the title backdrop. Every scene has three layers: Sky (opaque, drawn at
# the render size 810x1440 and stored at half), Hills and Front (transparent, 1215x1440, half as
# wide again as the screen so that they can slide for parallax). The character stands in the
# middle; the dialogue box covers the lower middle, so Front keeps to the sides and the bottom edge.
import math
import random

from artkit import Layer, closed_below, cloud, glow, mix, pine, pts, ridge, stars

SW, SH = 810, 1440      # the render size
LW = 1215               # parallax layers
SKY_SCALE = "50%"


def sky(path, top, middle, horizon, horizon_y, extras):
    sky = Layer(SW, SH, background=horizon)
    sky.polygon([(0, 0), (SW, 0), (SW, horizon_y * 0.55), (0, horizon_y * 0.55)], (top, middle, 0, horizon_y * 0.55))
    sky.polygon([(0, horizon_y * 0.55 - 1), (SW, horizon_y * 0.55 - 1), (SW, horizon_y), (0, horizon_y)],
                (middle, horizon, horizon_y * 0.55 - 1, horizon_y))
    extras(sky)
    sky.render(path, scale=SKY_SCALE)


# --- Harbour, morning: peach and pale blue, a town across the water, a pier in front ------------

def harbour(out):
    rng = random.Random(11)

    def extras(s):
        s.image(glow(SW, SH, 560, 700, 260, "#fff4d0", 0.8))
        s.shape("circle 560,700 560,648", "#fff6dc")
        for cx, cy, w, h in ((180, 300, 300, 70), (620, 210, 240, 55), (420, 470, 360, 60), (90, 560, 200, 40)):
            s.shape(cloud(cx, cy, w, h, rng), "rgba(255,250,240,0.92)", blur=2)
            s.shape(cloud(cx + 8, cy + h * 0.18, w * 0.9, h * 0.35, rng), "rgba(240,214,200,0.55)", blur=3)
        gulls = " ".join("path 'M %d,%d q 9,-9 18,0 q 9,-9 18,0'" % (x, y) for x, y in ((250, 380), (300, 350), (650, 420)))
        s.shape("stroke-width 3 fill none stroke white " + gulls, "#5a6878")

    sky(out + "/Harbour/Sky.png", "#86b9dc", "#c3dcea", "#fbe2c4", 800, extras)

    hills = Layer(LW, SH)
    horizon = 800
    hills.polygon(closed_below(ridge(rng, LW, 760, 60, [1.5, 3.2, 5.0]), horizon + 2),
                  ("#b3c4d6", "#c6d2de", 680, horizon))
    # The town on the far shore: houses, a church tower, a small lighthouse on the point.
    town = []
    x = 40
    while x < 760:
        w = rng.randint(34, 62)
        h = rng.randint(40, 90)
        town.append("rectangle %d,%d %d,%d" % (x, horizon - h, x + w, horizon + 2))
        town.append("polygon %d,%d %d,%d %d,%d" % (x - 4, horizon - h, x + w / 2, horizon - h - w * 0.55,
                                                  x + w + 4, horizon - h))
        x += w + rng.randint(2, 14)
    town.append("rectangle 330,640 360,%d polygon 326,640 345,600 364,640" % (horizon - 60))
    hills.shape(" ".join(town), "#8ea4ba")
    windows = " ".join("rectangle %d,%d %d,%d" % (wx, wy, wx + 6, wy + 8)
                       for wx, wy in ((rng.randint(50, 740), rng.randint(horizon - 60, horizon - 16)) for _ in range(40)))
    hills.shape(windows, "#e8dccb")
    hills.shape("polygon 900,%d 1010,%d 1120,%d 1215,%d 1215,%d 880,%d" % (horizon, 740, 720, 735, horizon + 2,
                                                                        horizon + 2), "#9fb2c6")
    hills.shape("polygon 1040,728 1060,728 1056,660 1044,660", "#f4f1ea")
    hills.shape("rectangle 1043,690 1057,700 rectangle 1042,650 1058,660", "#c0574a")
    # The water: pale at the horizon, deeper in front, with streaks of light under the sun.
    hills.polygon([(0, horizon), (LW, horizon), (LW, SH), (0, SH)], ("#bcd8e2", "#3f7d9c", horizon, SH))
    streaks = []
    for _ in range(140):
        y = rng.uniform(horizon + 6, SH - 40)
        depth = (y - horizon) / (SH - horizon)
        near_sun = rng.random() < 0.6
        x = rng.gauss(760, 120) if near_sun else rng.uniform(0, LW)
        length = 20 + 90 * depth * rng.uniform(0.4, 1.0)
        streaks.append("roundrectangle %.0f,%.0f %.0f,%.0f 2,2" % (x, y, x + length, y + 2 + depth * 4))
    hills.shape(" ".join(streaks), "rgba(255,246,226,0.55)")
    hills.render(out + "/Harbour/Hills.png", colors=None)

    front = Layer(LW, SH)
    # The pier's deck along the bottom, planks running across.
    front.polygon([(0, 1300), (LW, 1300), (LW, SH), (0, SH)], ("#9a6a46", "#6e4a31", 1300, SH))
    front.shape("stroke white stroke-width 4 " +
                " ".join("line %d,1300 %d,1440" % (x, x - 30) for x in range(60, LW + 60, 120)), "#5b3b26")
    front.shape("rectangle 0,1296 %d,1306" % LW, "#b98a5e")
    # Left: a fishing boat's bow with its mast; right: crates, a barrel and a lamp post.
    front.shape("translate 90,0 path 'M -100,1000 L 260,1040 Q 250,1200 170,1300 L -100,1300 Z'", ("#c45c44", "#8e3a2c", 1000, 1300))
    front.shape("translate 90,0 path 'M -100,1038 L 252,1078 L 249,1096 L -100,1058 Z'", "#f3ead8")
    front.shape("translate 90,0 rectangle 96,280 110,1030", "#6b4630")
    front.shape("translate 90,0 path 'M 110,320 Q 230,560 118,900 L 110,900 Z'", "rgba(243,234,216,0.95)")
    front.shape("translate 90,0 stroke white stroke-width 2 line 110,300 250,1040", "#3e2a1c")
    front.shape("rectangle 960,1190 1080,1300 rectangle 1075,1215 1175,1300", ("#b78a57", "#8c6540", 1190, 1300))
    front.shape("stroke white stroke-width 3 line 960,1245 1080,1245 line 1075,1257 1175,1257 line 1020,1190 1020,1300",
                "#6e4f31")
    front.shape("roundrectangle 1170,1180 1240,1300 18,18", ("#9b6b3e", "#6d482a", 1180, 1300))
    front.shape("rectangle 1166,1205 1244,1213 rectangle 1166,1265 1244,1273", "#3f3a38")
    front.shape("translate -130,0 rectangle 1128,560 1140,1190", "#3d3f48")
    front.image(glow(LW, SH, 1004, 540, 110, "#ffe6a0", 0.6))
    front.shape("translate -130,0 roundrectangle 1114,510 1154,566 6,6", "#3d3f48")
    front.shape("translate -130,0 rectangle 1120,518 1148,558", "#ffe9b0")
    # Mooring posts with a rope between them.
    front.shape("roundrectangle 300,1235 338,1310 10,10 roundrectangle 860,1235 898,1310 10,10", "#5e3d27")
    front.shape("fill none stroke white stroke-width 5 path 'M 319,1250 Q 600,1300 879,1250'", "#d8c49a")
    front.render(out + "/Harbour/Front.png", colors=None)


# --- Forest, dusk: violet to orange, hills of firs, dark trunks framing the sides ---------------

def forest(out):
    rng = random.Random(23)

    def extras(s):
        s.shape(stars(rng, SW, 20, 420, 70), "rgba(255,255,240,0.85)")
        s.image(glow(SW, SH, 300, 860, 330, "#ffb25e", 0.85))
        s.shape("circle 300,860 300,790", "#ffcf7a")
        for cx, cy, w, h in ((560, 520, 420, 34), (200, 620, 340, 26), (650, 700, 300, 22)):
            s.shape(cloud(cx, cy, w, h, rng), "rgba(190,110,140,0.65)", blur=3)

    sky(out + "/Forest/Sky.png", "#2a2858", "#8a4f7e", "#f3a15e", 900, extras)

    hills = Layer(LW, SH)
    hills.polygon(closed_below(ridge(rng, LW, 820, 120, [1.2, 2.5]), SH), ("#7a5585", "#6a4a78", 720, 900))
    far = " ".join(pine(x, 870 + 20 * math.sin(x / 90), rng.uniform(70, 120), rng.uniform(36, 50))
                   for x in range(-10, LW + 20, 34))
    hills.shape(far, "#5e4170")
    hills.polygon(closed_below(ridge(rng, LW, 960, 90, [1.8, 3.1]), SH), ("#4a3560", "#3a2a4e", 880, 1100))
    near = " ".join(pine(x + rng.uniform(-14, 14), 1000 + 30 * math.sin(x / 140), rng.uniform(150, 240),
                         rng.uniform(70, 96)) for x in range(-20, LW + 40, 64))
    hills.shape(near, "#35264a")
    hills.polygon(closed_below(ridge(rng, LW, 1090, 50, [2.2, 4.0]), SH), ("#2e2242", "#221a33", 1040, SH))
    hills.render(out + "/Forest/Hills.png", colors=None)

    front = Layer(LW, SH)
    trunk = "#1d1629"
    front.shape("path 'M 0,0 L 250,0 Q 215,500 255,900 Q 285,1200 320,1440 L 0,1440 Z'", trunk)
    front.shape("path 'M 1215,0 L 965,0 Q 1000,500 955,900 Q 935,1200 900,1440 L 1215,1440 Z'", trunk)
    front.shape("path 'M 230,420 Q 330,380 410,300 L 420,312 Q 340,400 235,470 Z' "
                "path 'M 975,560 Q 900,520 830,440 L 820,452 Q 880,540 972,615 Z'", trunk)
    leaves = []
    for cx, cy in ((60, 40), (200, 20), (330, 60), (410, 290), (1150, 30), (1000, 20), (880, 70), (820, 430)):
        for _ in range(7):
            leaves.append("ellipse %.0f,%.0f %.0f,%.0f 0,360" % (cx + rng.uniform(-70, 70), cy + rng.uniform(-30, 40),
                                                                rng.uniform(40, 80), rng.uniform(30, 55)))
    front.shape(" ".join(leaves), "#2a1f3a")
    front.shape(" ".join("ellipse %.0f,%.0f %.0f,%.0f 0,360" % (x, y, rx, ry) for x, y, rx, ry in
                         ((40, 60, 60, 30), (1170, 70, 60, 30))), "rgba(120,80,120,0.35)")
    # Ferns and grass along the bottom, thicker at the sides.
    ground = ridge(rng, LW, 1370, 30, [3.0, 7.0])
    front.polygon(closed_below(ground, SH), "#1a1424")
    blades = []
    for _ in range(260):
        x = rng.uniform(0, LW)
        side = min(x, LW - x) / (LW / 2)
        h = rng.uniform(30, 120) * (1.4 - side)
        lean = rng.uniform(-24, 24)
        y = 1380 + rng.uniform(-10, 20)
        blades.append("polygon %.0f,%.0f %.0f,%.0f %.0f,%.0f" % (x - 5, y, x + lean, y - h, x + 5, y))
    front.shape(" ".join(blades), "#1a1424")
    front.shape(" ".join("path 'M %d,%d q -50,-80 -120,-60 q 70,0 120,60 Z'" % (x, y) for x, y in
                         ((260, 1380), (300, 1390), (960, 1385), (1000, 1395))), "#241b33")
    # Mushrooms by the left trunk, fireflies in the air.
    front.shape("rectangle 336,1340 344,1372 rectangle 376,1350 382,1376", "#d9c7b0")
    front.shape("ellipse 340,1340 20,12 180,360 ellipse 379,1350 14,9 180,360", "#c2573f")
    for _ in range(16):
        x, y = rng.uniform(180, 1040), rng.uniform(700, 1200)
        if 320 < x < 900 and y > 950:
            continue
        front.image(glow(LW, SH, x, y, 16, "#ffe88a", 0.7))
        front.shape("circle %.0f,%.0f %.0f,%.0f" % (x, y, x + 2.5, y), "#fff3b0")
    front.render(out + "/Forest/Front.png", colors=None)


# --- Lighthouse, a stormy night: slate clouds, the tower on its headland, rocks and spray -------

def lighthouse(out):
    rng = random.Random(37)

    def extras(s):
        for i in range(9):
            cx, cy = rng.uniform(0, SW), rng.uniform(80, 640)
            s.shape(cloud(cx, cy, rng.uniform(300, 520), rng.uniform(60, 110), rng), "rgba(44,58,82,0.9)", blur=12)
        for i in range(6):
            cx, cy = rng.uniform(0, SW), rng.uniform(300, 760)
            s.shape(cloud(cx, cy, rng.uniform(260, 420), rng.uniform(40, 70), rng), "rgba(70,88,116,0.6)", blur=10)
        s.shape(stars(rng, SW, 10, 160, 14), "rgba(220,230,255,0.6)")

    sky(out + "/Lighthouse/Sky.png", "#0b1120", "#1b2638", "#34465e", 860, extras)

    hills = Layer(LW, SH)
    horizon = 860
    # The beam sweeps out over the sea from the lantern.
    lamp = (930, 450)
    tower = "translate 930,660 scale 1.5,1.5 translate -930,-660 "
    hills.shape("polygon %d,%d -60,340 -60,520" % lamp, "rgba(255,232,160,0.22)", blur=6)
    hills.shape("polygon %d,%d 1280,430 1280,560" % lamp, "rgba(255,232,160,0.16)", blur=6)
    hills.polygon([(0, horizon), (LW, horizon), (LW, SH), (0, SH)], ("#2b3d52", "#0f1a27", horizon, SH))
    waves = []
    for _ in range(90):
        y = rng.uniform(horizon + 10, SH - 20)
        depth = (y - horizon) / (SH - horizon)
        x = rng.uniform(-40, LW)
        w = 30 + 120 * depth
        waves.append("path 'M %.0f,%.0f q %.0f,%.0f %.0f,0 q %.0f,%.0f %.0f,6 Z'" %
                     (x, y, w / 2, -10 - 14 * depth, w, -w / 3, -4, -w))
    hills.shape(" ".join(waves), "rgba(190,210,225,0.55)")
    # The headland: a cliff rising to the right, the tower on top.
    cliff = [(560, SH), (640, 900), (720, 780), (800, 700), (880, 660), (1000, 650), (1120, 640), (1215, 660),
             (1215, SH)]
    hills.polygon(cliff, ("#1f2a38", "#0c121b", 640, SH))
    hills.shape("polygon 700,800 760,760 780,900 720,1000 polygon 900,700 960,690 990,820 930,900", "#2b3a4c")
    hills.shape(tower + "polygon 880,660 980,660 966,560 894,560", ("#e9e6df", "#b9b5ad", 560, 660))
    hills.shape(tower + "polygon 884,630 977,630 973,600 888,600 polygon 892,575 968,575 966,560 894,560", "#b04040")
    hills.shape(tower + "rectangle 882,548 978,560", "#2a2f38")
    hills.image(glow(LW, SH, lamp[0], lamp[1], 170, "#ffe7a0", 0.85))
    hills.shape(tower + "rectangle 898,500 962,548", "#ffe9a8")
    hills.shape(tower + "stroke white stroke-width 4 line 920,500 920,548 line 940,500 940,548", "#2a2f38")
    hills.shape(tower + "polygon 890,500 970,500 930,464", "#2a2f38")
    hills.shape("rectangle 1070,620 1110,652 polygon 1064,620 1116,620 1090,598", "#1a222d")
    hills.shape("rectangle 1082,630 1094,642", "#ffd680")
    hills.render(out + "/Lighthouse/Hills.png", colors=None)

    front = Layer(LW, SH)
    rocks_left = [(-10, 1150), (150, 1110), (260, 1170), (340, 1250), (400, 1340), (430, 1440), (-10, 1440)]
    rocks_right = [(1225, 1080), (1020, 1100), (930, 1180), (880, 1290), (850, 1440), (1225, 1440)]
    front.polygon(rocks_left, ("#1b2430", "#0a0f16", 1120, SH))
    front.polygon(rocks_right, ("#1b2430", "#0a0f16", 1080, SH))
    front.shape("polygon 150,1110 260,1170 190,1230 120,1160 polygon 1020,1100 930,1180 990,1220 1060,1140",
                "#2c3a4b")
    front.polygon([(0, 1400), (LW, 1400), (LW, SH), (0, SH)], ("#0d151f", "#070b10", 1400, SH))
    # Wind-bent grass on the rocks, all leaning the same way.
    blades = []
    for x0, x1, y in ((60, 270, 1130), (950, 1150, 1100)):
        for _ in range(50):
            x = rng.uniform(x0, x1)
            h = rng.uniform(30, 80)
            blades.append("polygon %.0f,%.0f %.0f,%.0f %.0f,%.0f" % (x - 4, y + 10, x - h * 0.8, y - h * 0.6, x + 4, y + 10))
    front.shape(" ".join(blades), "#25312a")
    # Spray thrown up against the rocks.
    blobs = " ".join("circle %.0f,%.0f %.0f,%.0f" % (x, y, x + r, y) for x, y, r in
                     ((rng.gauss(cx, 40), rng.gauss(cy, 26), rng.uniform(6, 20))
                      for cx, cy in ((400, 1290), (880, 1240), (900, 1320), (380, 1370)) for _ in range(12)))
    front.shape(blobs, "rgba(210,226,238,0.5)", blur=4)
    front.render(out + "/Lighthouse/Front.png", colors=None)


# --- Title: a dawn over the sea, the lighthouse far off on its island ---------------------------

def title(out):
    rng = random.Random(5)
    t = Layer(SW, SH, background="#f2b27a")
    t.polygon([(0, 0), (SW, 0), (SW, 520), (0, 520)], ("#1d2a55", "#5a4a86", 0, 520))
    t.polygon([(0, 519), (SW, 519), (SW, 900), (0, 900)], ("#5a4a86", "#f2a878", 519, 900))
    t.shape(stars(rng, SW, 10, 420, 90), "rgba(255,255,240,0.8)")
    t.image(glow(SW, SH, 540, 900, 300, "#ffd9a0", 0.85))
    for cx, cy, w, h in ((150, 640, 300, 30), (600, 720, 360, 26), (420, 800, 300, 18)):
        t.shape(cloud(cx, cy, w, h, rng), "rgba(232,150,150,0.55)", blur=3)
    horizon = 900
    t.polygon(closed_below(ridge(rng, SW, 880, 40, [2.0, 3.5]), horizon + 2), "#6c5a88")
    # The island with its lighthouse and a soft beam.
    t.shape("path 'M 470,905 Q 560,840 650,850 Q 720,860 760,905 Z'", "#3b3358")
    t.shape("polygon 596,852 614,852 611,790 599,790", "#efe6dc")
    t.shape("rectangle 598,810 612,818", "#b04a4a")
    t.image(glow(SW, SH, 605, 784, 50, "#fff0b8", 0.9))
    t.shape("polygon 605,784 0,700 0,760", "rgba(255,238,180,0.18)", blur=4)
    t.polygon([(0, horizon), (SW, horizon), (SW, SH), (0, SH)], ("#e6a07f", "#2a2f5a", horizon, 1300))
    streaks = []
    for _ in range(110):
        y = rng.uniform(horizon + 4, SH - 20)
        d = (y - horizon) / (SH - horizon)
        x = rng.gauss(540, 90 + 200 * d)
        l = 16 + 80 * d
        streaks.append("roundrectangle %.0f,%.0f %.0f,%.0f 2,2" % (x, y, x + l, y + 2 + 3 * d))
    t.shape(" ".join(streaks), "rgba(255,226,190,0.45)")
    # A small boat with a lantern in the lower left, the story's way out.
    t.shape("path 'M 110,1250 L 300,1250 Q 280,1300 240,1310 L 150,1310 Q 120,1290 110,1250 Z'", "#1b1d36")
    t.shape("rectangle 200,1110 206,1250", "#1b1d36")
    t.shape("path 'M 206,1120 L 280,1236 L 206,1236 Z'", "#e8dccb")
    t.image(glow(SW, SH, 150, 1236, 30, "#ffe0a0", 0.9))
    t.render(out + "/Title/Title.png")


# --- Ending: sunrise over the harbour, the lighthouse still lit, the boats coming home ----------

def ending(out):
    rng = random.Random(9)
    e = Layer(SW, SH, background="#ffd39a")
    e.polygon([(0, 0), (SW, 0), (SW, 560), (0, 560)], ("#7fb0d8", "#f6c1b0", 0, 560))
    e.polygon([(0, 559), (SW, 559), (SW, 880), (0, 880)], ("#f6c1b0", "#ffd39a", 559, 880))
    e.image(glow(SW, SH, 405, 880, 360, "#fff0c0", 0.9))
    e.shape("circle 405,880 405,800", "#fff4d2")
    for cx, cy, w, h in ((170, 360, 300, 50), (640, 260, 260, 44), (520, 560, 320, 40)):
        e.shape(cloud(cx, cy, w, h, rng), "rgba(255,246,236,0.9)", blur=2)
    horizon = 880
    e.polygon(closed_below(ridge(rng, SW, 850, 40, [1.5, 3.0]), horizon + 2), "#c79aa8")
    # The headland with the lighthouse on the right, its lamp still burning.
    e.shape("path 'M 560,890 Q 640,760 700,740 Q 770,730 830,760 L 830,890 Z'", "#8d6f86")
    e.shape("polygon 672,742 712,742 706,620 678,620", "#f7f1e8")
    e.shape("polygon 674,720 710,720 708,700 676,700 polygon 677,660 707,660 706,644 678,644", "#c0574a")
    e.image(glow(SW, SH, 692, 604, 60, "#fff2b8", 0.9))
    e.shape("rectangle 680,596 704,620 polygon 676,596 708,596 692,580", "#5d4b5e")
    e.shape("rectangle 684,600 700,616", "#fff0b0")
    e.polygon([(0, horizon), (SW, horizon), (SW, SH), (0, SH)], ("#f7d7b4", "#6f8fb0", horizon, SH))
    streaks = []
    for _ in range(110):
        y = rng.uniform(horizon + 4, SH - 20)
        d = (y - horizon) / (SH - horizon)
        x = rng.gauss(405, 80 + 220 * d)
        l = 16 + 80 * d
        streaks.append("roundrectangle %.0f,%.0f %.0f,%.0f 2,2" % (x, y, x + l, y + 2 + 3 * d))
    e.shape(" ".join(streaks), "rgba(255,250,230,0.6)")
    # Three boats coming home, nearer ones bigger.
    for bx, by, k in ((170, 960, 0.5), (560, 1010, 0.7), (250, 1160, 1.0)):
        boat = ("translate %g,%g scale %g,%g path 'M -90,0 L 90,0 Q 76,40 50,48 L -50,48 Q -80,36 -90,0 Z' "
                "rectangle -4,-150 4,0 path 'M 4,-140 L 80,-12 L 4,-12 Z' path 'M -4,-120 L -60,-12 L -4,-12 Z'"
                % (bx, by, k, k))
        e.shape(boat, "#4b4060")
    gulls = " ".join("path 'M %d,%d q 9,-9 18,0 q 9,-9 18,0'" % (x, y) for x, y in ((300, 460), (340, 430), (520, 500)))
    e.shape("stroke-width 3 fill none stroke white " + gulls, "#6a5a70")
    e.render(out + "/Title/Ending.png")


def all_scenes(out):
    harbour(out + "/Scenes")
    forest(out + "/Scenes")
    lighthouse(out + "/Scenes")
    title(out)
    ending(out)

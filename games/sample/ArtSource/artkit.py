# Drawing helpers for the sample's generated pictures: layers of flat or vertically graded
# shapes, drawn with ImageMagick's `convert` and written as 8-bit PNG without time stamps, so
# the same script always gives the same bytes.
import math
import os
import random
import subprocess
import tempfile

TMP = tempfile.mkdtemp(prefix="orvia-art-")


def run(args):
    subprocess.run(["convert"] + [str(a) for a in args], check=True)


def hexrgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    a, b = hexrgb(a), hexrgb(b)
    return "#%02x%02x%02x" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def pts(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def ridge(rng, width, base, amplitude, waves, step=8, x0=-20):
    """A wavy skyline: sums of a few seeded sines around `base`."""
    phases = [(rng.uniform(0.5, 1.0) * w, rng.uniform(0, 6.283), rng.uniform(0.4, 1.0)) for w in waves]
    out = []
    x = x0
    while x <= width + 20:
        y = base
        for freq, ph, amp in phases:
            y -= amplitude * amp * math.sin(x / width * freq * 6.283 + ph) / len(phases)
        out.append((x, y))
        x += step
    return out


def closed_below(line, bottom):
    return line + [(line[-1][0], bottom), (line[0][0], bottom)]


class Layer:
    """Shapes drawn in order onto a transparent (or filled) canvas."""

    def __init__(self, width, height, background="none"):
        self.w, self.h = width, height
        self.background = background
        self.ops = []  # (mvg, fill) with fill a colour or (top colour, bottom colour, y0, y1)
        self.post = []

    def shape(self, mvg, fill, blur=0):
        self.ops.append((mvg, fill, blur))

    def polygon(self, points, fill, blur=0):
        self.shape("polygon " + pts(points), fill, blur)

    def image(self, args):
        """Raw convert arguments that make one full-size picture composited over the layer."""
        self.ops.append((None, args, 0))

    def render(self, path, colors=None, scale=None):
        base = os.path.join(TMP, "base.png")
        run(["-size", "%dx%d" % (self.w, self.h), "xc:" + self.background, base])
        for i, (mvg, fill, blur) in enumerate(self.ops):
            piece = os.path.join(TMP, "piece.png")
            if mvg is None:
                run(fill + [piece])
            else:
                mask = ["(", "-size", "%dx%d" % (self.w, self.h), "xc:black", "-fill", "white", "-stroke", "none",
                        "-draw", mvg]
                if blur:
                    mask += ["-blur", "0x%g" % blur]
                mask += [")"]
                size = "%dx%d" % (self.w, self.h)
                if isinstance(fill, tuple):
                    top, bottom, y0, y1 = fill
                    y0, y1 = int(max(0, y0)), int(min(self.h, y1))
                    paint = ["(", "-size", size, "xc:" + bottom, "-fill", top, "-draw",
                             "rectangle 0,0 %d,%d" % (self.w, y0), "(", "-size", "%dx%d" % (self.w, max(1, y1 - y0)),
                             "gradient:%s-%s" % (top, bottom), ")", "-geometry", "+0+%d" % y0, "-composite", ")"]
                else:
                    paint = ["(", "-size", size, "xc:" + opaque(fill), ")"]
                run(paint + mask + ["-alpha", "off", "-compose", "CopyOpacity", "-composite"] +
                    ([] if fill_is_opaque(fill) else
                     ["-channel", "A", "-evaluate", "multiply", "%g" % fill_alpha(fill), "+channel"]) + [piece])
            run([base, piece, "-compose", "Over", "-composite", base])
        finish(base, path, colors, scale, opaque_background=not self.background.startswith("none"))


def fill_alpha(fill):
    if isinstance(fill, tuple):
        return 1.0
    if fill.startswith("rgba("):
        return float(fill[5:-1].split(",")[3])
    return 1.0


def opaque(fill):
    if fill.startswith("rgba("):
        r, g, b, _ = fill[5:-1].split(",")
        return "rgb(%s,%s,%s)" % (r, g, b)
    return fill


def fill_is_opaque(fill):
    return fill_alpha(fill) >= 1.0


def finish(src, path, colors=None, scale=None, extra=None, opaque_background=False):
    """Quantised (fewer colours pack smaller), 8 bits a channel, no dates: reproducible bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    args = [src]
    if scale:
        args += ["-filter", "Triangle", "-resize", scale]
    if colors:
        args += ["+dither", "-colors", str(colors)]
    args += ["-strip"] + (extra or []) + ["-depth", "8", "-define", "png:exclude-chunk=date,time,bKGD",
                                         "-define", "png:compression-level=9"]
    out = ("PNG32:" if opaque_background is False else "PNG24:") + path
    run(args + [out])


def stars(rng, width, y0, y1, count, fill="#ffffff", r=(0.8, 2.0)):
    return " ".join("circle %.1f,%.1f %.1f,%.1f" % (x, y, x + s, y)
                    for x, y, s in ((rng.uniform(0, width), rng.uniform(y0, y1), rng.uniform(*r))
                                    for _ in range(count)))


def cloud(cx, cy, w, h, rng, lumps=6):
    """A cloud as a union of ellipses with a flat bottom."""
    parts = []
    for i in range(lumps):
        t = (i + 0.5) / lumps
        x = cx - w / 2 + t * w
        ry = h * (0.45 + 0.55 * math.sin(math.pi * t)) * rng.uniform(0.8, 1.1)
        rx = w / lumps * rng.uniform(0.8, 1.2)
        parts.append("ellipse %.1f,%.1f %.1f,%.1f 0,360" % (x, cy - ry * 0.4, rx, ry))
    parts.append("rectangle %.1f,%.1f %.1f,%.1f" % (cx - w / 2, cy - h * 0.3, cx + w / 2, cy + h * 0.12))
    return " ".join(parts)


def glow(width, height, cx, cy, radius, colour, strength):
    """A soft round light, as raw convert arguments."""
    size = int(radius * 2)
    return ["(", "-size", "%dx%d" % (width, height), "xc:none", "(", "-size", "%dx%d" % (size, size),
            "radial-gradient:%s-none" % colour, "-channel", "A", "-evaluate", "multiply", "%g" % strength,
            "+channel", ")", "-geometry", "+%d+%d" % (cx - radius, cy - radius), "-compose", "Over", "-composite",
            ")"]


def pine(x, base, height, width):
    """A fir as stacked triangles."""
    tiers = 4
    out = []
    for i in range(tiers):
        top = base - height + i * height / (tiers + 0.5)
        bottom = top + height / tiers * 1.5
        half = width / 2 * (0.45 + 0.55 * (i + 1) / tiers)
        out.append("polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f" % (x, top, x + half, bottom, x - half, bottom))
    out.append("rectangle %.1f,%.1f %.1f,%.1f" % (x - width * 0.06, base - height * 0.15, x + width * 0.06, base))
    return " ".join(out)

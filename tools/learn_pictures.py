#!/usr/bin/python3
"""Draws the learn topics' pictures: twelve 640 x 400 JPEGs of simple scenes
after the sample photos (the export and crop topics share the sailboat).

Run with Debian's python3 (python3-numpy) and cjpeg (libjpeg-turbo-progs):
    /usr/bin/python3 tools/learn_pictures.py shell/learn/pictures
The output is committed; the build embeds it.
"""

import subprocess
import sys
from pathlib import Path

import numpy as np

W, H = 640, 400
Y, X = np.mgrid[0:H, 0:W].astype(np.float32)


def rgb(hex_colour):
    return np.array([(hex_colour >> 16) & 255, (hex_colour >> 8) & 255, hex_colour & 255], np.float32)


def vertical(top, bottom, y0=0, y1=H):
    t = np.clip((Y - y0) / max(y1 - y0, 1), 0, 1)[..., None]
    return rgb(top) * (1 - t) + rgb(bottom) * t


def paint(image, mask, colour, alpha=1.0):
    m = np.clip(mask.astype(np.float32), 0, 1)[..., None] * alpha
    c = colour if isinstance(colour, np.ndarray) else rgb(colour)
    image[:] = image * (1 - m) + c * m


def soft(distance, edge=1.5):
    """Coverage of a shape from its signed distance (negative inside)."""
    return np.clip(0.5 - distance / edge, 0, 1)


def disc(cx, cy, r):
    return soft(np.hypot(X - cx, Y - cy) - r)


def glow(cx, cy, r, power=2.0):
    return np.clip(1 - np.hypot(X - cx, Y - cy) / r, 0, 1) ** power


def below(curve):
    return soft(curve - Y)


def hills(base, amplitude, period, phase):
    return base - amplitude * np.sin(X / period + phase) - amplitude * 0.4 * np.sin(X / (period * 0.37) + phase * 2)


def polygon(points):
    """Coverage of a convex or simple polygon by the even-odd rule, lightly smoothed."""
    inside = np.zeros((H, W), bool)
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        crosses = ((y0 <= Y) & (Y < y1)) | ((y1 <= Y) & (Y < y0))
        with np.errstate(divide="ignore", invalid="ignore"):
            xc = x0 + (Y - y0) * (x1 - x0) / (y1 - y0)
        inside ^= crosses & (X < xc)
    m = inside.astype(np.float32)
    m[1:-1, 1:-1] = (m[1:-1, 1:-1] * 4 + m[:-2, 1:-1] + m[2:, 1:-1] + m[1:-1, :-2] + m[1:-1, 2:]) / 8
    return m


def rect(x0, y0, x1, y1):
    return soft(np.maximum(np.maximum(x0 - X, X - x1), np.maximum(y0 - Y, Y - y1)))


def grain(image, amount=3.0, seed=1):
    rng = np.random.default_rng(seed)
    image += rng.normal(0, amount, image.shape[:2])[..., None]


# Scenes ---------------------------------------------------------------------

def chateau():
    img = vertical(0x1d2b5a, 0xe59a6b, 0, 300)
    paint(img, glow(470, 300, 260), 0xf6b37a, 0.35)
    paint(img, below(hills(330, 8, 70, 1.0)), 0x1b2238)
    body = rect(170, 170, 450, 330)
    for x in (190, 300, 420):
        body = np.maximum(body, rect(x - 18, 120, x + 18, 330))
        body = np.maximum(body, polygon([(x - 24, 122), (x, 70), (x + 24, 122)]))
    paint(img, body, 0x262a3f)
    for row in range(3):
        for col in range(11):
            x = 192 + col * 24
            y = 190 + row * 40
            paint(img, rect(x, y, x + 8, y + 16), 0xffcf7a, 0.9)
    paint(img, below(Y * 0 + 360) * (Y > 330), 0x263456)
    paint(img, rect(0, 330, W, 340) * glow(320, 335, 300), 0xf1a46e, 0.4)
    return img


def lavender(tone=None):
    img = vertical(0x8fb8e8, 0xf3dcc0, 0, 190)
    paint(img, glow(520, 150, 160), 0xfff1cf, 0.6)
    paint(img, below(hills(190, 6, 90, 0.2)), 0x55714a)
    for k in range(-12, 26):
        x_top = 320 + k * 14
        x_bot = 320 + k * 120
        t = np.clip((Y - 200) / 200, 0, 1)
        centre = x_top + (x_bot - x_top) * t
        half = 2 + 26 * t
        row = soft(np.abs(X - centre) - half) * (Y > 200)
        paint(img, row, 0x7b4fb5 if k % 2 else 0x6a43a3)
    paint(img, (Y > 198) * (Y < 204), 0x4e5a39, 0.7)
    grain(img, 4, 2)
    if tone is not None:
        img = img * rgb(tone) / 255.0 * 1.1
    return img


def valley(spots=False):
    img = vertical(0xa9d1f0, 0xe8f1f4, 0, 170)
    paint(img, below(hills(150, 30, 60, 0.5)), 0x476f5b)
    paint(img, below(hills(200, 24, 45, 2.1)), 0x2f6a3c)
    paint(img, below(hills(250, 14, 80, 4.0)), 0x3e8a46)
    river = soft(np.abs(X - (320 + 90 * np.sin(Y / 60))) - (10 + (Y - 250) * 0.5)) * (Y > 250)
    paint(img, river, 0x5f9dbf)
    paint(img, below(Y * 0 + 400) * (Y > 250) * (1 - river), 0x2c7d3b, 0.35)
    for cx, cy, colour in ((300, 320, 0xe8493a), (340, 350, 0xf2b632), (290, 375, 0x2a78d6)):
        paint(img, soft(np.hypot((X - cx) / 26, (Y - cy) / 5) * 6 - 6), colour)
    grain(img, 3, 3)
    if spots:
        for cx, cy, r in ((120, 80, 5), (455, 60, 4), (520, 120, 6), (210, 140, 3)):
            paint(img, disc(cx, cy, r), 0x55575c, 0.55)
        ring = soft(np.abs(np.hypot(X - 520, Y - 120) - 18) - 1.2)
        paint(img, ring, 0xffffff)
        ring2 = soft(np.abs(np.hypot(X - 570, Y - 100) - 18) - 1.2)
        paint(img, ring2, 0xffffff, 0.7)
    return img


def sailboat(tilt=0.0):
    horizon = 250 + (X - 320) * tilt
    img = vertical(0x3b3f7a, 0xf6a25a, 0, 250)
    paint(img, glow(410, 235, 300), 0xffc27a, 0.5)
    paint(img, disc(410, 222, 26), 0xffe0a6)
    water = soft(horizon - Y)
    water = 1 - water
    paint(img, water, vertical(0xd27a4a, 0x2c2f55, 250, 400))
    sparkle = glow(410, 300, 160) * (0.5 + 0.5 * np.sin(Y * 1.3) * np.sin(X / 9)) * (Y > horizon)
    paint(img, sparkle, 0xffd39a, 0.6)
    paint(img, polygon([(250, 250), (262, 120), (300, 246)]), 0x1b1b2a)
    paint(img, polygon([(238, 246), (264, 110), (248, 246)]), 0x1b1b2a)
    paint(img, polygon([(225, 252), (315, 252), (300, 266), (240, 266)]), 0x14141f)
    grain(img, 3, 4)
    return img


def stable(mask_sky=False):
    img = vertical(0xd9ecfb, 0xf8fbff, 0, 230)
    paint(img, glow(150, 60, 240), 0xffffff, 0.7)
    if mask_sky:
        paint(img, np.clip(1 - Y / 230, 0, 1), 0x27457a, 0.45)
        paint(img, (np.abs(Y - 60) < 1.2) + (np.abs(Y - 230) < 1.2), 0xffffff, 0.8)
        paint(img, disc(320, 60, 6) + disc(320, 230, 6), 0xffffff)
    paint(img, below(Y * 0 + 260), 0x7aa64f)
    paint(img, (Y > 260) * np.clip((Y - 260) / 140, 0, 1), 0x5c8a3a, 0.6)
    barn = polygon([(380, 270), (380, 170), (470, 120), (560, 170), (560, 270)])
    paint(img, barn, 0x9c3b2e)
    paint(img, rect(440, 200, 500, 270), 0x5b2119)
    paint(img, rect(445, 205, 495, 268) * ((np.abs(X - Y + 235) < 3) + (np.abs(X + Y - 705) < 3)), 0xeee3d0)
    body = soft(np.hypot((X - 220) / 70, (Y - 255) / 30) * 30 - 30)
    neck = polygon([(265, 250), (285, 195), (305, 190), (292, 255)])
    head = soft(np.hypot((X - 306) / 22, (Y - 200) / 11) * 11 - 11)
    legs = sum(rect(x, 270, x + 8, 320) for x in (170, 190, 245, 265))
    horse = np.clip(body + neck + head + legs, 0, 1)
    paint(img, horse, 0x5a3a24)
    paint(img, polygon([(270, 240), (290, 192), (296, 194), (280, 240)]), 0x2b1a10)
    grain(img, 3, 5)
    return img


def night_street():
    img = vertical(0x0b1020, 0x1b1f2c, 0, 400)
    left = polygon([(0, 0), (200, 60), (260, 330), (0, 400)])
    right = polygon([(640, 0), (440, 60), (380, 330), (640, 400)])
    paint(img, left, 0x1a1512)
    paint(img, right, 0x1d1714)
    road = polygon([(0, 400), (260, 330), (380, 330), (640, 400)])
    paint(img, road, 0x2a2320)
    for cx, cy, r in ((140, 170, 90), (500, 160, 90), (250, 250, 50), (390, 245, 50)):
        paint(img, glow(cx, cy, r * 2.4, 1.6), 0xff9b3d, 0.55)
        paint(img, disc(cx, cy, r / 10), 0xfff0c0)
    for row in range(4):
        for col in range(3):
            paint(img, rect(20 + col * 50, 80 + row * 60, 44 + col * 50, 110 + row * 60), 0xe8a050, 0.45)
            paint(img, rect(576 - col * 50, 80 + row * 60, 600 - col * 50, 110 + row * 60), 0xe8a050, 0.4)
    cobbles = (np.sin(X / 6) * np.sin(Y / 3) > 0.6) * (road > 0.5)
    paint(img, cobbles, 0x4a3a30, 0.6)
    grain(img, 2.5, 6)
    return img


def field_sunset():
    img = vertical(0x6a4a8a, 0xffb35c, 0, 230)
    paint(img, disc(200, 215, 34), 0xffe2a0)
    paint(img, glow(200, 215, 340), 0xffcf7a, 0.45)
    paint(img, below(hills(230, 5, 100, 0.7)), 0x4a3a28)
    t = np.clip((Y - 230) / 170, 0, 1)
    paint(img, Y > 232, 0xd8a040, 1.0)
    paint(img, (Y > 232) * t, 0x8a5a20, 0.7)
    stalks = (np.sin(X / (1.2 + 3 * t)) > 0.7) * (Y > 240)
    paint(img, stalks, 0xf2c46a, 0.35)
    paint(img, polygon([(470, 232), (478, 140), (486, 232)]), 0x2b2118)
    paint(img, soft(np.hypot(X - 478, Y - 130) - 30), 0x2b2118)
    grain(img, 3, 7)
    return img


def grey(img):
    lum = img @ np.array([0.2126, 0.7152, 0.0722], np.float32)
    return np.repeat(lum[..., None], 3, axis=2)


def fit(scene, width, height):
    """The scene scaled (nearest) into width x height, cropped to keep proportions."""
    scale = max(width / W, height / H)
    ys = np.clip(((np.arange(height) + 0.5) / scale + (H - height / scale) / 2).astype(int), 0, H - 1)
    xs = np.clip(((np.arange(width) + 0.5) / scale + (W - width / scale) / 2).astype(int), 0, W - 1)
    return scene[ys][:, xs]


def board(background, tiles, gap=12):
    img = np.zeros((H, W, 3), np.float32) + rgb(background)
    return img, gap


def compare():
    img = np.zeros((H, W, 3), np.float32) + rgb(0x24262c)
    left = fit(sailboat(0.0), 300, 360)
    right = fit(sailboat(0.0), 300, 360)
    right = right * 0.9 + 12  # the second shot, a little softer
    img[20:380, 14:314] = left
    img[20:380, 326:626] = right
    img[20:380, 326:626] = (img[20:380, 326:626] + np.roll(img[20:380, 326:626], 2, axis=1)) / 2
    paint(img, soft(np.abs(np.hypot(X - 164, Y - 200) - 40) - 1.5), 0xffffff, 0.9)
    return img


def albums():
    img = np.zeros((H, W, 3), np.float32) + rgb(0xeceef2)
    scenes = [chateau(), lavender(), valley(), sailboat(), stable(), night_street(), field_sunset(), lavender(0xffd0a0)]
    tw, th, gap = 140, 170, 16
    x0 = (W - 4 * tw - 3 * gap) // 2
    y0 = (H - 2 * th - gap) // 2
    for i, scene in enumerate(scenes):
        x = x0 + (i % 4) * (tw + gap)
        y = y0 + (i // 4) * (th + gap)
        img[y:y + th, x:x + tw] = fit(scene, tw, th)
    return img


def looks():
    base = lavender()
    img = base.copy()
    third = W // 3
    warm = base * np.array([1.12, 0.98, 0.82], np.float32) + 10
    cool = base * np.array([0.85, 0.97, 1.15], np.float32)
    fade = base * 0.7 + 60
    img[:, :third] = warm[:, :third]
    img[:, third:2 * third] = cool[:, third:2 * third]
    img[:, 2 * third:] = fade[:, 2 * third:]
    for x in (third, 2 * third):
        img[:, x - 1:x + 1] = 255
    return img


def black_white():
    img = field_sunset()
    half = grey(img)
    mix = soft(X - (320 + (Y - 200) * 0.3), 3)[..., None]
    img = img * (1 - mix) + half * mix
    paint(img, soft(np.abs(X - (320 + (Y - 200) * 0.3)) - 1.2), 0xffffff)
    return img


def tour():
    img = np.zeros((H, W, 3), np.float32) + rgb(0x1f2127)
    paint(img, rect(0, 0, W, 34), 0x2b2e36)
    for i, x in enumerate((230, 300, 370)):
        paint(img, rect(x, 8, x + 62, 26), 0xe9eaee if i == 0 else 0x454955)
    paint(img, rect(0, 34, 130, H), 0x26282f)
    for i in range(6):
        paint(img, rect(14, 54 + i * 28, 110 - (i % 3) * 16, 66 + i * 28), 0x4c505c)
    scenes = [lavender(), valley(), sailboat(), stable(), chateau(), field_sunset()]
    tw, th = 150, 104
    for i, scene in enumerate(scenes):
        x = 148 + (i % 3) * (tw + 10)
        y = 56 + (i // 3) * (th + 12)
        img[y:y + th, x:x + tw] = fit(scene, tw, th)
    paint(img, soft(np.abs(np.maximum(np.abs(X - 223) - 79, np.abs(Y - 108) - 56)) - 1.5), 0x4b8dff)
    paint(img, rect(148, 300, 618, 384), 0x2b2e36)
    for i in range(3):
        paint(img, rect(166, 316 + i * 20, 440 - i * 60, 326 + i * 20), 0x555a66)
    return img


def edit():
    img = np.zeros((H, W, 3), np.float32) + rgb(0x1f2127)
    img[20:380, 20:450] = fit(valley(), 430, 360)
    paint(img, rect(466, 20, 624, 380), 0x2a2d34)
    for i in range(6):
        y = 50 + i * 52
        paint(img, rect(482, y, 608, y + 3), 0x5b606c)
        knob = 500 + ((i * 37) % 90)
        paint(img, disc(knob, y + 1.5, 7), 0xf1f2f5)
        paint(img, rect(482, y - 20, 540 - (i % 2) * 20, y - 12), 0x7c818d)
    return img


def crop():
    img = sailboat(-0.06)
    frame = rect(80, 50, 560, 350)
    outside = 1 - frame
    img = img * (1 - outside[..., None] * 0.55)
    edge = soft(np.abs(np.maximum(np.abs(X - 320) - 240, np.abs(Y - 200) - 150)) - 1.0)
    paint(img, edge, 0xffffff)
    for gx in (240, 400):
        paint(img, soft(np.abs(X - gx) - 0.6) * frame, 0xffffff, 0.5)
    for gy in (150, 250):
        paint(img, soft(np.abs(Y - gy) - 0.6) * frame, 0xffffff, 0.5)
    for cx, cy in ((80, 50), (560, 50), (80, 350), (560, 350)):
        paint(img, rect(cx - 5, cy - 5, cx + 5, cy + 5), 0xffffff)
    return img


PICTURES = {
    "import": chateau,
    "tour": tour,
    "edit": edit,
    "rate": stable,
    "compare": compare,
    "albums": albums,
    "dark": night_street,
    "looks": looks,
    "black_white": black_white,
    "crop": crop,
    "masks": lambda: stable(mask_sky=True),
    "spots": lambda: valley(spots=True),
}


def write_jpeg(image, path):
    pixels = np.clip(np.rint(image), 0, 255).astype(np.uint8)
    ppm = b"P6\n%d %d\n255\n" % (W, H) + pixels.tobytes()
    jpeg = subprocess.run(["cjpeg", "-quality", "84", "-optimize", "-sample", "2x2"], input=ppm,
                          capture_output=True, check=True).stdout
    path.write_bytes(jpeg)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "shell/learn/pictures")
    out.mkdir(parents=True, exist_ok=True)
    for name, scene in PICTURES.items():
        write_jpeg(scene(), out / f"{name}.jpg")


if __name__ == "__main__":
    main()

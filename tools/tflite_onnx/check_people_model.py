#!/usr/bin/python3
"""The yardstick of the converted "people" model: the NumPy interpreter run
on the TFLite file itself, on photographs with and without people.

    /usr/bin/python3 tools/tflite_onnx/check_people_model.py MODEL.tflite PHOTOS.json FOLDER

PHOTOS.json names the photographs and the hand-drawn box of each person
(photo_app/masks/detect/tests/people_photos.json). For every photograph and
two tensor sizes (256 x 256, and the program's own: long side 512, sides a
multiple of 32) FOLDER gets:
  <case>.input     the people tensor [1, 3, H, W], each channel (v - 0.5) / 0.5
  <case>.expected  the interpreter's probability for it, 256 x 256
both float32 little-endian, and cases.txt with one line "<case> W H" each.
A program running the ONNX model compares its answers with these.

It also settles the model's input range: the pictures are fed to the
interpreter in 0...1, -1...1 and 0...255, and the unit range must be the
one that keeps the masks inside the people's boxes best (the least
coverage outside the boxes and on the photographs without people, summed); with it, the
first photograph's box must be covered at least 0.5, and no photograph may
be covered more than 0.2 outside its person's box. The figures are printed; the exit status is 1 when a check fails.
"""
import json
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402
from tflite_reader import read_tflite  # noqa: E402

RANGES = [(0.0, 1.0), (-1.0, 1.0), (0.0, 255.0)]
HALF_PIXEL = {"align_corners": False, "half_pixel_centers": True}


def program_size(width, height, long_side=512, multiple=32):
    """The people tensor's size for a picture, as the program makes it."""
    scale = long_side / max(width, height)

    def side(v):
        rounded = int(np.floor(v * scale + 0.5))
        return max((rounded + multiple - 1) // multiple * multiple, multiple)
    return side(width), side(height)


def unit_picture(photo, width, height):
    return np.asarray(photo.resize((width, height), Image.BILINEAR), np.float64) / 255


def probability(model, unit, size=256):
    """The interpreter's answer for a channel-last picture in 0...1 of any size,
    resized to the model's input as the ONNX model resizes it."""
    if unit.shape[:2] != (size, size):
        unit = reference.resize_bilinear(unit[None], size, size, HALF_PIXEL)[0]
    return reference.run(model, unit[None])[0, :, :, 0]


def box_mask(box, width, height, size):
    """The box of a photo of width x height on a size x size map: the cells
    whose centres lie inside it."""
    left, top, right, bottom = box
    xs = (np.arange(size) + 0.5) * width / size
    ys = (np.arange(size) + 0.5) * height / size
    return ((ys >= top) & (ys < bottom))[:, None] & ((xs >= left) & (xs < right))[None, :]


def main(argv):
    if len(argv) != 4:
        print("usage: check_people_model.py MODEL.tflite PHOTOS.json FOLDER", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        model = read_tflite(f.read())
    with open(argv[2]) as f:
        photos = json.load(f)
    folder = argv[3]
    os.makedirs(folder, exist_ok=True)
    failures = []
    cases = []
    outside_by_range = {r: [] for r in RANGES}
    for index, entry in enumerate(photos["photos"]):
        photo = Image.open(os.path.join(photos["folder"], entry["file"])).convert("RGB")
        stem = os.path.splitext(entry["file"])[0]
        for width, height in sorted({(256, 256), program_size(*photo.size)}):
            unit = unit_picture(photo, width, height)
            tensor = ((unit - 0.5) / 0.5).astype(np.float32).transpose(2, 0, 1)
            expected = probability(model, tensor.astype(np.float64).transpose(1, 2, 0) * 0.5 + 0.5)
            case = f"{stem}-{width}x{height}"
            tensor.tofile(os.path.join(folder, case + ".input"))
            expected.astype(np.float32).tofile(os.path.join(folder, case + ".expected"))
            cases.append(f"{case} {width} {height}")
        # The input range, on the picture at the model's own size.
        unit = unit_picture(photo, 256, 256)
        box = entry["person_box"]
        inside = box_mask(box, *photo.size, 256) if box else np.zeros((256, 256), bool)
        for low, high in RANGES:
            answer = probability(model, unit * (high - low) + low)
            covered_in = float(answer[inside].mean()) if box else None
            covered_out = float(answer[~inside].mean())
            outside_by_range[(low, high)].append(covered_out)
            shown_in = f"{covered_in:.3f}" if box else "  -  "
            print(f"{entry['file']:14} input {low:g}...{high:g}: inside the box {shown_in}, outside {covered_out:.3f}")
            if (low, high) == RANGES[0] and box:
                if index == 0 and covered_in < 0.5:
                    failures.append(f"{entry['file']}: the person's box is covered {covered_in:.3f}")
                if covered_out > 0.2:
                    failures.append(f"{entry['file']}: {covered_out:.3f} outside the person's box")
    stray = {r: sum(values) for r, values in outside_by_range.items()}
    print("coverage outside the boxes, summed:", ", ".join(f"{lo:g}...{hi:g} {v:.3f}" for (lo, hi), v in stray.items()))
    if min(stray, key=stray.get) != RANGES[0]:
        failures.append("another input range keeps the masks inside the boxes better than 0...1")
    with open(os.path.join(folder, "cases.txt"), "w") as f:
        f.write("\n".join(cases) + "\n")
    for failure in failures:
        print("failed:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    with np.errstate(over="ignore"):  # the logistic of large negative values is 0
        sys.exit(main(sys.argv))

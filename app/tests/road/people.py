#!/usr/bin/python3
"""The "People" mask through the real program, as a user gets it: the models
installed by scripts/install-models.sh, a photograph of a person imported,
"People" clicked in the Edit workspace's masks tool. The mask the program
stores must cover the person's hand-drawn box (at least 0.5) and little
else (at most 0.2), and an exposure raised on it must brighten the person
in the exported photo and leave the rest as it was. Screenshots go to the
output folder."""
import base64
import json
import os
import shutil
import subprocess
import sys
import time

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road import Road  # noqa: E402
from driver import StepFailed, road_arguments  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
PHOTOS = os.path.join(ROOT, "photo_app", "masks", "detect", "tests", "people_photos.json")


def lz4_block(data, size):
    """Decodes one LZ4 block (no frame, no size prefix) of `size` bytes."""
    out = bytearray()
    i = 0

    def length(short):
        # A length of 15 goes on in bytes of 255 and one smaller.
        nonlocal i
        if short == 15:
            while True:
                extra = data[i]
                i += 1
                short += extra
                if extra != 255:
                    break
        return short
    while i < len(data):
        token = data[i]
        i += 1
        literals = length(token >> 4)
        out += data[i:i + literals]
        i += literals
        if i >= len(data):
            break
        offset = data[i] | data[i + 1] << 8
        i += 2
        for _ in range(length(token & 15) + 4):
            out.append(out[-offset])
    if len(out) != size:
        raise StepFailed(f"the stored coverage holds {len(out)} bytes, not {size}")
    return bytes(out)


def box_cells(box, photo_w, photo_h, w, h):
    """The cells of a w x h map whose centres lie inside a box of the photo."""
    left, top, right, bottom = box
    xs = (np.arange(w) + 0.5) * photo_w / w
    ys = (np.arange(h) + 0.5) * photo_h / h
    return ((ys >= top) & (ys < bottom))[:, None] & ((xs >= left) & (xs < right))[None, :]


class PeopleRoad(Road):
    def __init__(self, args):
        super().__init__(args)
        with open(PHOTOS) as f:
            photos = json.load(f)
        self.photo = photos["photos"][0]
        self.source = os.path.join(photos["folder"], self.photo["file"])

    def step_models(self):
        models = os.path.join(self.home, "data", "app.orvek.models")
        done = subprocess.run([os.path.join(ROOT, "scripts", "install-models.sh"), models],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise StepFailed(f"install-models.sh failed: {done.stderr[-1500:]}")
        print(done.stdout.strip(), flush=True)

    def step_import(self):
        app = self.app
        os.makedirs(self.photos, exist_ok=True)
        shutil.copyfile(self.source, os.path.join(self.photos, self.photo["file"]))
        app.menu("File", "photo::Import")
        app.file_dialog(self.photos)
        app.wait_click("import-go")
        app.wait("the photo in the catalog", lambda: self.one("SELECT count(*) FROM photos WHERE removed = 0") == 1, 60)

    def masks(self):
        return self.edited(self.photo["file"]).get("masks", [])

    def step_people(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_click("grid-rows", at=[100, 100])
        app.key("d")
        self.wait_workspace("Edit")
        app.wait_shown("photo-canvas")
        app.click("tool-masks")
        app.wait_shown("masks-panel")
        app.wait("the People button enabled", lambda: any(w.get("enabled", True) for w in app.find("add-mask-4")), 10)
        app.click("add-mask-4")
        masks = app.wait("the People mask in the catalog", self.masks, 60)
        if len(masks) != 1:
            raise StepFailed(f"the photo has {len(masks)} masks")
        area = masks[0]["area"]
        if area.get("kind") != "detected" or area.get("what") != "people":
            raise StepFailed(f"the mask's area is {area.get('kind')} of {area.get('what')}")
        w, h = area["width"], area["height"]
        coverage = np.frombuffer(lz4_block(base64.b64decode(area["coverage"]), w * h), np.uint8).reshape(h, w) / 255
        photo_w, photo_h = Image.open(self.source).size
        inside = box_cells(self.photo["person_box"], photo_w, photo_h, w, h)
        self.coverage = coverage
        self.figures = (float(coverage[inside].mean()), float(coverage[~inside].mean()))
        print(f"people: {w} x {h} mask, {self.figures[0]:.3f} inside the person's box, "
              f"{self.figures[1]:.3f} outside", flush=True)
        if self.figures[0] < 0.5 or self.figures[1] > 0.2:
            raise StepFailed(f"the mask covers {self.figures[0]:.3f} of the box and {self.figures[1]:.3f} outside")
        app.wait("the found-it message", lambda: "Found automatically" in " ".join(app.texts()), 10)
        app.click("mask-overlay")
        time.sleep(1.0)
        self.shot("people-overlay")
        app.click("mask-overlay")

    def export(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.app.key("Ctrl+Alt+1")
        self.app.wait_shown("grid-rows")
        return self.export_found(os.path.splitext(self.photo["file"])[0], "JPEG", folder)

    def step_exposure_export(self):
        app = self.app
        before = self.export(os.path.join(self.home, "Before"))
        app.key("d")
        self.wait_workspace("Edit")
        if not app.find("masks-panel"):
            app.wait_click("tool-masks")
        app.wait_shown("masks-panel")
        if not app.find("l-exposure"):
            app.wait_click("mask-row-1")
        self.drag_slider("l-exposure", 25)
        app.wait("the mask's exposure raised",
                 lambda: (self.masks() or [{}])[0].get("adjust", {}).get("exposure", 0) > 0, 10)
        time.sleep(1.0)
        self.shot("people-exposure")
        after = self.export(os.path.join(self.home, "After"))
        Image.fromarray(np.hstack([np.asarray(Image.open(before)), np.asarray(Image.open(after))])).save(
            os.path.join(self.out, "people-export-before-after.png"))
        luma = lambda path: np.asarray(Image.open(path).convert("L"), np.float64)
        lighter = luma(after) - luma(before)
        h, w = lighter.shape
        stored = np.asarray(Image.fromarray((self.coverage * 255).astype(np.uint8)).resize((w, h), Image.BILINEAR)) / 255
        person, rest = lighter[stored > 0.9].mean(), np.abs(lighter[stored < 0.02]).mean()
        print(f"people: the export is {person:.1f} levels lighter on the person, {rest:.2f} elsewhere", flush=True)
        if person < 10 or rest > 1:
            raise StepFailed(f"the exposure shows {person:.1f} levels on the person and {rest:.2f} elsewhere")


def main():
    args = road_arguments()
    people = PeopleRoad(args)
    steps = [
        ("p1", "the packaged models installed", people.step_models),
        ("p2", "first start and a new library", people.step1_first_start),
        ("p3", "a photograph of a person imported", people.step_import),
        ("p4", "People finds the person", people.step_people),
        ("p5", "an exposure on the mask, exported", people.step_exposure_export),
    ]
    failures = people.run(steps)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

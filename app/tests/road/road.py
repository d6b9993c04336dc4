#!/usr/bin/env python3
"""The main road through the real program, end to end, driven only as a user
drives it: the built `lumenfold` with a fresh HOME and data folder, no
display, clicks on widgets found by their element id, keys, the file choosers
answered through their dialogs. The results are checked in real files: the
catalog, exported photos, the printed PDF. A screenshot of every step goes to
the output folder."""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from driver import App, StepFailed, catalog_rows, region_mean, road_arguments  # noqa: E402

LIBRARY_NAME = "Orvek Lumenfold.lumfold"
READY = ["0", "1", "1b", "2", "3", "4", "5", "6", "8", "7", "7b", "9", "10a", "10"]


class Road:
    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="lf-road-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.out = args.output
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out, exist_ok=True)
        self.app = None
        self.photos = os.path.join(self.home, "Shoot")
        self.library = os.path.join(self.home, "Road Library")
        self.expect = None
        self.step_name = ""

    # --- the program -------------------------------------------------------------
    def start(self, *args, **kw):
        self.app = App(self.args.program, self.args.plugins, self.home, args, **kw)
        return self.app

    def rows(self, sql, *params):
        path = os.path.join(self.library, LIBRARY_NAME, "catalog.sqlite")
        if not os.path.exists(path):
            raise StepFailed(f"no catalog at {path}")
        return catalog_rows(path, sql, *params)

    def one(self, sql, *params):
        rows = self.rows(sql, *params)
        return rows[0][0] if rows else None

    def shot(self, name):
        if self.app and self.app.proc.poll() is None:
            self.app.screenshot(os.path.join(self.out, f"{name}.png"))

    def errors_in_log(self):
        return [line for line in self.app.log().splitlines() if "[ERROR" in line]

    # --- steps ---------------------------------------------------------------------
    def card_drawn(self, name):
        """A picture of the window with the tour's card on show: the card's
        brightness in it, and a patch inside the ring around the spotlight."""
        app = self.app
        time.sleep(0.4)  # the card's entrance
        png = os.path.join(self.out, f"{name}.png")
        window = app.window_shot(png)["rect"]
        x, y, w, h = app.find("coach")[0]["rect"]
        ring = app.find("tour-ring")[0]["rect"]
        inner = (ring[0] + ring[2] // 2 - 20, ring[1] + ring[3] // 2 - 10, 40, 20)
        return {"png": png, "card": region_mean(png, (x + 12, y + 12, w - 24, h - 24), window), "ring": ring,
                "hole": inner}

    def step0_newcomer(self):
        """A new user: the simple level and Start, the tour over the start
        screen, then the Learn page with its search and a "Show me"."""
        home = os.path.join(self.root, "newcomer")
        os.makedirs(home)
        app = self.app = App(self.args.program, self.args.plugins, home)
        app.wait_shown("welcome-sheet")
        app.click("new")
        app.click("welcome-start")
        app.wait_gone("welcome-sheet")
        # The tour's steps in order; this application offers no New row, so
        # the step pointing at it is passed over.
        steps = [("start-tasks", "Step 1 of 4", "Start with a task"), ("start-recent", "Step 3 of 4", "Your recent files"),
                 ("start-search", "Step 4 of 4", "Find anything")]
        shown = []
        for target, counter, title in steps:
            app.wait(f"the tour's card '{title}'", lambda: counter in app.texts_in("coach") and title in app.texts_in("coach"), 10)
            seen = self.card_drawn(f"0a-tour-{target}")
            tx, ty, tw, th = app.find(target)[0]["rect"]
            rx, ry, rw, rh = seen["ring"]
            if not (rx <= tx and ry <= ty and tx + tw <= rx + rw and ty + th <= ry + rh):
                raise StepFailed(f"the spotlight {seen['ring']} is not around '{target}' {[tx, ty, tw, th]}")
            shown.append((target, seen))
            app.click("tour-next")
        app.wait_gone("coach", 10)
        after = os.path.join(self.out, "0b-tour-done.png")
        window = app.window_shot(after)["rect"]
        corner = (window[0] + 8, window[1] + window[3] - 28, 20, 20)  # the side column's foot, under the backdrop
        undimmed = region_mean(after, corner, window)
        for target, seen in shown:
            dimmed = region_mean(seen["png"], corner, window)
            hole, hole_after = region_mean(seen["png"], seen["hole"], window), region_mean(after, seen["hole"], window)
            if not dimmed < undimmed * 0.85:
                raise StepFailed(f"no backdrop drawn at '{target}': {dimmed:.2f}, undimmed {undimmed:.2f}")
            if abs(hole - hole_after) > 0.05:
                raise StepFailed(f"'{target}' is dimmed under its own step: {hole:.2f}, undimmed {hole_after:.2f}")
            if not seen["card"] > dimmed + 0.2:
                raise StepFailed(f"no card drawn at '{target}': {seen['card']:.2f} over a backdrop of {dimmed:.2f}")

        # The Learn page in the side column, its search, and a guide's "Show me".
        nav = app.wait_shown("nav-Learn")
        if not app.inside(nav, "start-side"):
            raise StepFailed("the Learn page is not in the side column")
        app.click("nav-Learn")
        app.wait_shown("learn-import")
        if "Learn Orvek Lumenfold" not in app.texts_in("start-main"):
            raise StepFailed(f"the Learn page's header: {app.texts_in('start-main')[:300]}")
        self.shot("0c-learn")
        app.click("learn-search")
        app.type("lamps")
        app.wait("the search to find only 'Fix a dark photo'",
                 lambda: app.find("learn-dark") and not app.find("learn-import"), 10)
        self.shot("0d-learn-search")
        app.click("learn-dark")
        app.wait_shown("learn-article")
        learned = os.path.join(app.data, "app.orvek.photo", "learned.json")
        app.wait("the guide marked read", lambda: os.path.exists(learned) and "dark" in json.load(open(learned)), 10)
        app.click("learn-show-me")
        app.wait("the show-me card over Edit's sliders", lambda: "Edit" in app.texts_in("coach"), 60)
        seen = self.card_drawn("0e-show-me")
        if not seen["card"] > 0.7:
            raise StepFailed(f"the show-me card is not drawn: {seen['card']:.2f}")
        app.close()

    def step1_first_start(self):
        app = self.start()
        app.wait_shown("welcome-sheet")
        self.shot("1a-welcome")
        app.click("pro")
        app.click("welcome-start")
        app.wait_gone("welcome-sheet")
        app.wait_shown("start-screen")
        self.shot("1b-start-screen")
        app.menu("File", "photo::NewLibrary")
        os.makedirs(self.library, exist_ok=True)
        app.file_dialog(self.library)
        app.wait("the new library's catalog",
                 lambda: os.path.exists(os.path.join(self.library, LIBRARY_NAME, "catalog.sqlite")))
        app.wait_gone("start-screen")
        self.shot("1c-new-library")
        errors = self.errors_in_log()
        if errors:
            raise StepFailed(f"the log has errors: {errors}")

    def step1_sample(self):
        app = self.app
        app.menu("File", "photo::ShowStart")
        app.wait_shown("start-screen")
        app.click("nav-Samples")
        app.wait_click("sample-champlain")
        app.wait("the sample album of seven photos", lambda: self.rows(
            "SELECT c.name, count(cp.photo) FROM collections c JOIN collection_photos cp ON cp.collection = c.id "
            "WHERE c.smart = 0 GROUP BY c.id HAVING count(cp.photo) = 7"))
        self.wait_workspace("Edit")
        self.shot("1d-sample-in-edit")

    def texts_in(self, id):
        return self.app.texts_in(id)

    def wait_workspace(self, name):
        # The workspace tabs of the title bar: the chosen one is selected.
        def chosen():
            for w in self.app.tree("main-window"):
                if w.get("name") == name and (w.get("lf_selected") or w.get("lf_checked")):
                    return True
            return False
        self.app.wait(f"the {name} workspace", chosen, 20)

    def step2_import(self):
        app = self.app
        self.expect = fixtures.make(self.photos)
        app.menu("File", "photo::Import")
        app.file_dialog(self.photos)
        app.wait_shown("import-sheet")
        found = self.texts_in("import-sheet")
        if "40" not in found:
            raise StepFailed(f"the import sheet does not count 40 photos: {found}")
        self.shot("2a-import-sheet")
        app.click("import-go")
        count = lambda: self.one("SELECT count(*) FROM photos WHERE removed = 0 AND path LIKE ?", self.photos + "/%")
        app.wait("38 photos in the catalog", lambda: count() == 38, 90)
        expected = "38 photos imported. 1 was already in the library. 1 could not be read."
        app.wait(f"the status message '{expected}'", lambda: expected in self.texts_in("toast"), 20)
        self.shot("2b-imported")
        # Every thumbnail arrives: a readable preview file for every photo.
        missing = [name for id, name, thumb in self.rows(
            "SELECT id, file_name, thumb FROM photos WHERE removed = 0 AND path LIKE ?", self.photos + "/%")
            if not thumb or not os.path.getsize(self.preview_path(id, thumb))]
        if missing:
            raise StepFailed(f"photos without a thumbnail: {missing}")
        log = app.log()
        if not any("WARN" in line and fixtures.DAMAGED in line for line in log.splitlines()):
            raise StepFailed(f"the log names no damaged file at warn level: {log[-1500:]}")
        rating, keywords = self.rows(
            "SELECT p.rating, group_concat(k.name, ',') FROM photos p LEFT JOIN photo_keywords pk ON pk.photo = p.id "
            "LEFT JOIN keywords k ON k.id = pk.keyword WHERE p.file_name = ? GROUP BY p.id", fixtures.SIDECAR_PHOTO)[0]
        if rating != fixtures.SIDECAR_RATING or sorted((keywords or "").split(",")) != sorted(fixtures.SIDECAR_KEYWORDS):
            raise StepFailed(f"the sidecar's photo has rating {rating} and keywords {keywords}")

    def current_name(self):
        return self.app.wait_shown("info-name")["text"]

    def step3_browse_and_rate(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        self.wait_workspace("Library")
        app.wait_shown("grid-rows")
        app.click("grid-rows", at=[100, 100])  # the first tile
        name = self.current_name()
        for key in ("3", "p", "6"):  # three stars, picked, the red label
            app.key(key)
        app.wait(f"{name} rated, picked and labelled", lambda: self.rows(
            "SELECT rating, flag, label FROM photos WHERE file_name = ?", name) == [(3, 1, 1)], 10)
        app.key("Right")
        app.wait("the next photo", lambda: self.current_name() != name, 10)
        second = self.current_name()
        app.key("x")  # rejected
        app.wait(f"{second} rejected", lambda: self.one("SELECT flag FROM photos WHERE file_name = ?", second) == -1, 10)
        app.click("keywords-input")
        app.type("Trip")
        app.key("Return")
        app.wait(f"the keyword on {second}", lambda: self.rows(
            "SELECT 1 FROM photo_keywords pk JOIN photos p ON p.id = pk.photo JOIN keywords k ON k.id = pk.keyword "
            "WHERE p.file_name = ? AND k.name = 'Trip'", second), 10)
        self.shot("3a-rated")

        # An album of every photo, a smart album, and their counts in the sidebar.
        app.click("grid-rows", at=[100, 100])
        app.key("Ctrl+A")
        app.key("Ctrl+N")
        app.wait_shown("name-input")
        app.set_text("name-input", "Road trip")
        app.click("name-ok")
        album = app.wait("the album", lambda: self.one("SELECT id FROM collections WHERE name = 'Road trip' AND smart = 0"), 10)
        app.wait("the album's count", lambda: "38" in self.texts_in(f"album-{album}").split(), 10)
        app.key("Ctrl+Alt+N")
        app.wait_shown("name-input")
        app.set_text("name-input", "Good ones")
        app.click("name-ok")
        smart = app.wait("the smart album", lambda: self.one("SELECT id FROM collections WHERE name = 'Good ones' AND smart = 1"), 10)
        app.wait_shown(f"album-{smart}")
        self.shot("3b-albums")

        # Searching by a keyword.
        app.click("search")
        app.type("Harbour")
        app.wait("the search's one photo", lambda: "Photos: 1" in self.texts_in("status"), 10)
        app.wait("the searched photo current", lambda: app.find("grid-rows"), 5)
        self.shot("3c-search")
        app.set_text("search", "")  # selects the text
        app.key("Backspace")
        app.wait("the search cleared", lambda: "Photos: 1," not in self.texts_in("status"), 10)

    def track_of(self, slider):
        """The index among the shown slider tracks of `slider`'s track."""
        box = self.app.wait_shown(slider)["rect"]
        for index, track in enumerate(self.app.find("track")):
            x, y, _, _ = track["rect"]
            if box[0] <= x < box[0] + box[2] and box[1] <= y < box[1] + box[3]:
                return index, track
        raise StepFailed(f"the slider '{slider}' has no track")

    def drag_slider(self, slider, pixels, hold=False):
        index, track = self.track_of(slider)
        w, h = track["rect"][2], track["rect"][3]
        start = [w // 2, h // 2]
        self.app.drag("track", start, [w // 2 + pixels, h // 2], steps=12, pause=20, hold=hold, index=index)

    def edited(self, name):
        return json.loads(self.one("SELECT settings FROM photos WHERE file_name = ?", name) or "{}")

    def canvas_picture(self, name):
        path = os.path.join(self.out, f"{name}.png")
        self.app.screenshot(path, id="photo-canvas")
        return path

    def pictures_differ(self, a, b):
        result = subprocess.run(["compare", "-metric", "AE", a, b, os.devnull], capture_output=True, text=True)
        return float((result.stderr.split() or ["0"])[0]) > 1000

    def step4_edit(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_shown("grid-rows")
        app.click("grid-rows", at=[100, 100])
        name = self.edit_name = self.current_name()
        app.key("d")
        self.wait_workspace("Edit")
        app.wait_shown("photo-canvas")
        time.sleep(1.0)
        before = self.canvas_picture("4a-canvas-before")
        start = self.edited(name)

        # Two drags with real pointer moves: two undo steps, the canvas follows.
        self.drag_slider("exposure", 50)
        app.wait("Brightness raised", lambda: self.edited(name).get("exposure", 0) > 0, 10)
        self.drag_slider("contrast", 40)
        app.wait("Contrast raised", lambda: self.edited(name).get("contrast", 0) > 0, 10)
        time.sleep(1.0)
        after = self.canvas_picture("4b-canvas-after")
        if not self.pictures_differ(before, after):
            raise StepFailed("the canvas did not change after the drags")
        exposure, contrast = self.edited(name)["exposure"], self.edited(name)["contrast"]

        app.key("Ctrl+Z")
        app.wait("the contrast drag undone in one step",
                 lambda: self.edited(name).get("contrast") == start.get("contrast") and
                 self.edited(name).get("exposure") == exposure, 10)
        app.menu("Edit", "photo::Undo")
        app.wait("the brightness drag undone from the menu", lambda: self.edited(name).get("exposure") == start.get("exposure"), 10)
        app.key("Ctrl+Shift+Z")
        app.wait("the brightness drag redone", lambda: self.edited(name).get("exposure") == exposure, 10)
        app.menu("Edit", "photo::Redo")
        app.wait("the contrast drag redone from the menu", lambda: self.edited(name).get("contrast") == contrast, 10)

        # A look.
        redone = self.edited(name)
        app.click("look-vivid")
        app.wait("the look applied", lambda: self.edited(name) != redone, 10)
        self.shot("4c-look")

        # A snapshot from the Versions tab, and the history's rows.
        versions = [i for i, w in enumerate(app.find("2")) if w.get("name") == "Versions"]
        if not versions:
            raise StepFailed("no Versions tab in the Edit workspace")
        app.click("2", index=versions[0])
        app.wait_click("no-snapshots-action")
        app.wait("a snapshot in the catalog", lambda: self.rows(
            "SELECT 1 FROM snapshots s JOIN photos p ON p.id = s.photo WHERE p.file_name = ?", name), 10)
        self.shot("4d-snapshot")
        history = lambda: [r[0] for r in self.rows(
            "SELECT h.label FROM history h JOIN photos p ON p.id = h.photo WHERE p.file_name = ? ORDER BY h.id", name)]
        # Leaving the photo writes its last step; edits close together may
        # share a row; the sliders' and the look's are there.
        app.key("Ctrl+Alt+1")
        app.wait("the history rows of the drags and the look", lambda: any("Look" in l for l in history()) and
                 any(l in ("Brightness", "Contrast") for l in history()), 15)

    def click_named(self, id, name, window="sheet"):
        found = [i for i, w in enumerate(self.app.find(id)) if w["window"] == window and w.get("name") == name]
        if not found:
            raise StepFailed(f"no '{name}' to click in {window}")
        self.app.click(id, index=found[0])

    def export_found(self, query, kind, folder, named=False, watermark=False):
        """Searches, selects what it finds and exports it through the sheet;
        returns the one file the export made."""
        app = self.app
        if app.find("toast"):  # the message of the export before: the next one is this export's
            app.click("toast-close")
            app.wait_gone("toast", 10)
        app.click("search")
        app.set_text("search", query)
        app.wait(f"the search for {query}", lambda: "Photos: 1," in self.texts_in("status"), 10)
        app.click("grid-rows", at=[100, 100])
        app.click("export")
        app.wait_shown("export-sheet")
        self.click_named("0" if kind == "JPEG" else "3", kind)
        if named:
            self.click_named("1", "Name and number")
        if watermark:
            app.click("watermark")
            app.wait_shown("mark-text")
            app.set_text("mark-text", "Orvek Road")
        app.click("export-folder")
        app.file_dialog(folder)
        app.wait("the chosen folder", lambda: folder in self.texts_in("export-folder-path"), 10)
        self.shot(f"5-export-{query}-{kind}")
        before = set(os.listdir(folder))
        app.click("export-go")
        # Until the job reports, the folder may hold the reserved, empty file
        # and the writer's hidden temporary beside it; after, only the file.
        def reported():
            shown = self.texts_in("toast")
            return shown if "exported" in shown.lower() else None
        report = app.wait("the export's message", reported, 60)
        if "Photos exported: 1" not in report:
            raise StepFailed(f"exporting {query} reported {report!r}")
        made = sorted(set(os.listdir(folder)) - before)
        if len(made) != 1:
            raise StepFailed(f"exporting {query} made {made}")
        path = os.path.join(folder, made[0])
        if not os.path.getsize(path):
            raise StepFailed(f"the export reported done with {made[0]} still empty")
        return path

    def tool(self, *args):
        return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()

    def step5_export(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_shown("grid-rows")
        out = os.path.join(self.home, "Exported")
        os.makedirs(out, exist_ok=True)
        # A file of the name the template gives first: it stays as it is.
        clash = os.path.join(out, "photo-001.jpg")
        with open(clash, "wb") as f:
            f.write(b"not to be overwritten")
        jpeg = self.export_found("harbour", "JPEG", out, named=True, watermark=True)
        if open(clash, "rb").read() != b"not to be overwritten":
            raise StepFailed("the export overwrote a file of the same name")
        rating = self.tool("exiftool", "-s3", "-XMP:Rating", jpeg)
        keywords = self.tool("exiftool", "-s3", "-sep", ",", "-XMP:Subject", jpeg)
        if rating != str(fixtures.SIDECAR_RATING) or sorted(keywords.split(",")) != sorted(fixtures.SIDECAR_KEYWORDS):
            raise StepFailed(f"the exported JPEG says rating {rating!r}, keywords {keywords!r}")
        size = self.tool("identify", "-format", "%w %h %z", jpeg)
        if size != "1400 933 8":
            raise StepFailed(f"the exported JPEG is {size}, not 1400 933 8-bit")
        if not self.tool("exiftool", "-s3", "-ICC_Profile:ProfileDescription", jpeg):
            raise StepFailed("the exported JPEG has no ICC profile")

        turned = self.export_found("portrait-rotated", "JPEG", out)
        orientation = self.tool("exiftool", "-s3", "-n", "-Orientation", turned)
        size = self.tool("identify", "-format", "%w %h", turned)
        if orientation not in ("", "1") or size != "800 1200":
            raise StepFailed(f"the photo whose EXIF said 6 exported as {size} with orientation {orientation!r}")

        tiff = self.export_found("harbour", "TIFF (16-bit)", out)
        depth = self.tool("identify", "-format", "%z", tiff)
        xmp = self.tool("exiftool", "-s3", "-XMP:all", tiff)
        if depth != "16" or xmp:
            raise StepFailed(f"the TIFF is {depth}-bit with XMP {xmp!r}")
        hidden = [name for name in os.listdir(out) if name.startswith(".")]
        if hidden:
            raise StepFailed(f"the exports left {hidden} in their folder")

        # The library's sidecars, read back.
        app.set_text("search", "")
        app.key("Backspace")
        app.wait("the search cleared", lambda: "Photos: 1," not in self.texts_in("status"), 10)
        app.click("grid-rows", at=[100, 100])
        app.key("Ctrl+A")
        app.menu("File", "photo::WriteSidecars")
        rated = self.rows("SELECT path, rating FROM photos WHERE rating > 0 AND path LIKE ?", self.photos + "/%")
        for path, stars in rated:
            side = path + ".xmp"
            app.wait(f"the sidecar of {os.path.basename(path)}", lambda: os.path.exists(side), 20)
            read = app.wait("the sidecar written", lambda: self.tool("exiftool", "-s3", "-XMP:Rating", side), 10)
            if read != str(stars):
                raise StepFailed(f"the sidecar of {os.path.basename(path)} says rating {read}, the library {stars}")

    def step6_print(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_shown("grid-rows")
        app.click("search")
        app.set_text("search", "scan")
        app.wait("the three scans", lambda: "Photos: 3," in self.texts_in("status"), 10)
        app.click("grid-rows", at=[100, 100])
        app.key("Ctrl+A")
        app.menu("File", "photo::Print")
        app.wait_shown("print-sheet")
        summary = self.texts_in("print-summary")
        if "3" not in summary:
            raise StepFailed(f"the print sheet says {summary!r}")
        # A4, one photo a page, 10 mm margins, each place filled.
        app.click("print-fill")
        self.shot("6a-print-sheet")
        app.click("print-pdf")
        pdf = os.path.join(self.home, "Three scans.pdf")
        app.file_dialog(pdf)
        app.wait("the PDF", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0 and
                 subprocess.run(["qpdf", "--check", pdf], capture_output=True).returncode == 0, 60)
        listed = self.tool("pdfimages", "-list", pdf).splitlines()[2:]
        sides = [max(int(line.split()[3]), int(line.split()[4])) for line in listed]
        cell_long = (841.89 - 2 * 10 / 25.4 * 72) / 72 * 300
        if len(sides) != 3 or any(abs(side - cell_long) > 1.5 for side in sides):
            raise StepFailed(f"the PDF's images have longer sides {sides}, not three of {cell_long:.0f}")
        app.set_text("search", "")
        app.key("Backspace")

    def preview_path(self, id, thumb):
        path = os.path.join(self.library, LIBRARY_NAME, "previews", f"{id % 100:02d}", f"{id}-{thumb}.jpg")
        return path if os.path.exists(path) else os.devnull

    def previews_state(self):
        folder = os.path.join(self.library, LIBRARY_NAME, "previews")
        state = {}
        for base, _, files in os.walk(folder):
            for name in files:
                st = os.stat(os.path.join(base, name))
                state[os.path.relpath(os.path.join(base, name), folder)] = (st.st_ino, st.st_mtime_ns)
        return state

    def step7_quit_and_restart(self):
        app = self.app
        before = {
            "photos": self.rows("SELECT id, path, rating, flag, label, settings, edited FROM photos ORDER BY id"),
            "history": self.rows("SELECT photo, label, settings FROM history ORDER BY id"),
            "snapshots": self.rows("SELECT photo, name, settings FROM snapshots ORDER BY id"),
        }
        previews = self.previews_state()
        app.key("Ctrl+Q", settle=0)
        status = app.wait_exit(30)
        if status != 0:
            raise StepFailed(f"Ctrl+Q ended the program with status {status}")
        app.close()
        app = self.start()
        app.wait_shown("title-bar")
        time.sleep(0.5)
        if app.find("welcome-sheet"):
            raise StepFailed("the welcome sheet came back on the second start")
        if app.find("start-screen"):
            raise StepFailed("the second start shows the start screen, not the library")
        time.sleep(1.5)  # time for any re-render to show
        after = {
            "photos": self.rows("SELECT id, path, rating, flag, label, settings, edited FROM photos ORDER BY id"),
            "history": self.rows("SELECT photo, label, settings FROM history ORDER BY id"),
            "snapshots": self.rows("SELECT photo, name, settings FROM snapshots ORDER BY id"),
        }
        for key in before:
            if before[key] != after[key]:
                raise StepFailed(f"the library's {key} changed across the restart")
        now = self.previews_state()
        redone = [name for name, stamp in previews.items() if now.get(name) != stamp]
        if redone:
            raise StepFailed(f"previews made again after the restart: {redone[:5]}")

    def step7_kill_mid_drag(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_shown("grid-rows")
        app.click("grid-rows", at=[100, 100])
        name = self.current_name()
        app.key("d")
        self.wait_workspace("Edit")
        self.drag_slider("shadows", 40)
        # The snapshot of what was committed waits for the drag's last value to
        # be stored: the drag goes on after the call returns, and a slow build
        # may still be writing the values before the last one. Last means the
        # slider and the catalog agree and stay so for a second.
        seen = {"values": None, "since": 0.0}

        def last_value_stored():
            values = (self.track_of("shadows")[1].get("lf_value"), self.edited(name).get("shadows", 0))
            now = time.monotonic()
            if values != seen["values"]:
                seen.update(values=values, since=now)
            shown, stored = values
            return bool(shown) and shown > 0 and abs(stored - shown) < 0.5 and now - seen["since"] >= 1.0

        app.wait("the shadows drag's last value stored", last_value_stored, 30)
        committed = self.rows("SELECT id, settings, rating, flag, label FROM photos ORDER BY id")
        history = self.rows("SELECT id, photo, label, settings FROM history ORDER BY id")
        # The next drag is held: the program is killed in the middle of it.
        self.drag_slider("highlights", 60, hold=True)
        time.sleep(0.3)
        logged = len(app.log())
        app.kill()
        app.close()
        app = self.start()
        app.wait_shown("title-bar")
        time.sleep(0.5)
        log = app.log()[logged:]
        if any(word in log.lower() for word in ("recover", "damaged", "integrity", "[error")):
            raise StepFailed(f"the catalog needed recovery after the kill: {log[-800:]}")
        if self.rows("PRAGMA quick_check") != [("ok",)]:
            raise StepFailed("the catalog is damaged after the kill")
        now = self.rows("SELECT id, settings, rating, flag, label FROM photos ORDER BY id")
        # The held drag may have been written as it went; everything before it stays.
        lost = [row[0] for row, after in zip(committed, now) if row != after and
                {k: v for k, v in json.loads(row[1]).items() if k != "highlights"} !=
                {k: v for k, v in json.loads(after[1]).items() if k != "highlights"}]
        if len(now) != len(committed) or lost:
            raise StepFailed(f"edits committed before the kill are gone (photos {lost})")
        kept = self.rows("SELECT id, photo, label, settings FROM history ORDER BY id")
        if kept[:len(history)] != history:
            raise StepFailed("history rows written before the kill are gone")

    def step8_handover(self):
        app = self.app
        photo = os.path.join(self.home, "handed-over.jpg")
        subprocess.run(["convert", "-size", "900x600", "gradient:#aa3322-#2233aa", "-quality", "85", photo], check=True)
        env = dict(app.env)
        for key in ("QT_QPA_GENERIC_PLUGINS", "LF_ROAD_SOCKET"):
            env.pop(key)
        second = subprocess.run([self.args.program, photo], env=env, capture_output=True, text=True, timeout=30)
        if second.returncode != 0:
            raise StepFailed(f"the second start ended with {second.returncode}: {second.stderr[-800:]}")
        if app.proc.poll() is not None:
            raise StepFailed("the first instance ended")
        app.wait("the handed-over photo in the catalog",
                 lambda: self.one("SELECT count(*) FROM photos WHERE path = ?", photo) == 1, 30)

    def start_assistant(self):
        modules = os.path.join(os.path.abspath(self.args.mcp_client), "node_modules")
        if not os.path.isdir(os.path.join(modules, "@modelcontextprotocol", "sdk")):
            raise StepFailed(f"the protocol client is not installed in {self.args.mcp_client} (npm install there)")
        folder = os.path.join(self.root, "assistant")
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "assistant.mjs"),
                        os.path.join(folder, "assistant.mjs"))
        if not os.path.exists(os.path.join(folder, "node_modules")):
            os.symlink(modules, os.path.join(folder, "node_modules"))
        env = {k: v for k, v in self.app.env.items() if k not in ("QT_QPA_GENERIC_PLUGINS", "LF_ROAD_SOCKET")}
        self.assistant = subprocess.Popen(["node", os.path.join(folder, "assistant.mjs"), self.args.program], env=env,
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        hello = json.loads(self.assistant.stdout.readline() or "{}")
        if not hello.get("connected"):
            raise StepFailed(f"the assistant could not connect: {hello}")

    def ask(self, request):
        self.assistant.stdin.write(json.dumps(request) + "\n")
        self.assistant.stdin.flush()

    def answer(self):
        line = self.assistant.stdout.readline()
        if not line:
            raise StepFailed("the assistant's client ended")
        return json.loads(line)

    def tool_text(self, result):
        if "error" in result:
            raise StepFailed(f"the tool call failed: {result}")
        return "".join(c.get("text", "") for c in result.get("content", []))

    def shown_settings(self):
        photo = self.rows("SELECT id, settings FROM photos WHERE file_name = 'street-07.jpg'")[0]
        return photo[0], json.loads(photo[1] or "{}")

    def step9_ai_connect(self):
        app = self.app
        app.key("Ctrl+,")
        app.wait_shown("settings")
        app.click("settings-AiConnect", window="settings")
        switch = app.wait_shown("ai-connect-session", window="settings")
        if switch.get("lf_checked"):
            raise StepFailed("AI Connect is on at the start")
        app.click("ai-connect-session", window="settings")
        app.wait("AI Connect on", lambda: app.find("ai-connect-session", "settings")[0].get("lf_checked"), 10)
        self.shot("9a-ai-connect-on")
        app.key("Escape", window="settings")
        self.start_assistant()
        try:
            self.ask({"op": "list"})
            names = sorted(t["name"] for t in self.answer().get("tools", []))
            for wanted in ("search_photos", "adjust"):
                if wanted not in names:
                    raise StepFailed(f"the assistant sees no '{wanted}' tool: {names}")
            self.ask({"op": "call", "name": "search_photos", "arguments": {"query": "street-07"}})
            photo, before = self.shown_settings()
            found = self.answer()
            self.tool_text(found)
            if str(photo) not in json.dumps(found.get("structuredContent", found)):
                raise StepFailed(f"searching the library for street-07 found: {json.dumps(found)[:600]}")

            # Asked to adjust, the window asks the user; the test approves.
            self.ask({"op": "call", "name": "adjust", "arguments": {"ids": [photo], "mode": "set", "contrast": 30}})
            app.wait_shown("ai-approval", 30)
            self.shot("9b-approval")
            app.click("ai-allow-once")
            reply = self.answer()
            self.tool_text(reply)
            if reply.get("isError"):
                raise StepFailed(f"the approved adjustment failed: {reply}")
            app.wait("the adjustment in the catalog", lambda: self.shown_settings()[1] != before, 15)
            app.key("Ctrl+Z", window="main-window")
            # One undo step: a single Ctrl+Z takes all of it back.
            app.wait("Ctrl+Z to take the adjustment back", lambda: self.shown_settings()[1] == before, 15)

            # A second call, denied, changes nothing.
            self.ask({"op": "call", "name": "adjust", "arguments": {"ids": [photo], "mode": "set", "contrast": -40}})
            app.wait_shown("ai-approval", 30)
            app.click("ai-deny")
            reply = self.answer()
            if not reply.get("isError") and "error" not in reply:
                raise StepFailed(f"a denied call answered as done: {reply}")
            time.sleep(0.5)
            if self.shown_settings()[1] != before:
                raise StepFailed("a denied adjustment changed the photo")
        finally:
            self.assistant.stdin.close()
            try:
                self.assistant.wait(10)
            except subprocess.TimeoutExpired:
                self.assistant.kill()

    def visible_texts(self):
        texts = set(self.app.texts())
        texts.update(m["bar"] for m in self.app.call("menus")["menus"] if "bar" in m)
        return texts

    def step10_map(self):
        app = self.app
        app.menu("View", "photo::ShowMap")
        self.wait_workspace("Map")
        geotagged = len(self.expect["geotagged"])
        pins = app.wait("the map's pins", lambda: [w for w in app.tree("main-window") if w["id"].startswith("map-pin-")], 20)
        self.shot("10a-map")
        # Near pins may share a cluster; every geotagged photo is under one.
        if not 1 <= len(pins) <= geotagged:
            raise StepFailed(f"{len(pins)} pins for {geotagged} geotagged photos")

    def step10_german(self):
        app = self.app
        app.key("Ctrl+,")
        app.wait_shown("settings")
        app.click("settings-General", window="settings")
        app.wait_shown("language", window="settings")
        before = self.visible_texts()
        app.click("language", window="settings")
        app.wait_click("language-2")
        app.wait("the window in German", lambda: "Allgemein" in self.visible_texts(), 10)
        time.sleep(0.5)
        self.shot("10b-settings-german")
        after = self.visible_texts()
        # Texts that are the same in both languages: names, numbers, the languages' own names.
        same = {"Orvek Lumenfold", "AI Connect", "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română",
                "Version 1.2.1", "10"}
        left = sorted(t for t in before & after if t not in same and any(c.isalpha() for c in t)
                      and not os.path.sep in t and not t.lower().endswith((".jpg", ".png", ".tif", ".heic")))
        if left:
            raise StepFailed(f"texts still in English after the switch to German: {left}")
        app.key("Escape", window="settings")

    # --- running ---------------------------------------------------------------------
    def run(self, steps):
        failures = []
        for number, name, body in steps:
            self.step_name = f"step {number} ({name})"
            print(f"road: {self.step_name}", flush=True)
            started = time.monotonic()
            try:
                body()
                self.shot(f"step-{number}")
                print(f"road: {self.step_name} passed in {time.monotonic() - started:.1f} s", flush=True)
            except (StepFailed, AssertionError, sqlite3.Error, subprocess.CalledProcessError) as e:
                self.shot(f"step-{number}-failed")
                failures.append(f"{self.step_name} failed: {e}")
                print(f"road: {failures[-1]}", flush=True)
                if self.args.verbose:
                    traceback.print_exc()
                break
        if self.app:
            self.app.close()
        if not failures and not self.args.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print(f"road: files kept in {self.root}")
        return failures


def main():
    args = road_arguments(("--mcp-client", {"default": ""}),
                          ("--steps", {"default": "", "help": "only these steps (comma-separated), for working on one"}))
    road = Road(args)
    # Every step of the road in its order; the road asserts those in READY.
    steps = [
        ("0", "a new user's tour and the Learn page", road.step0_newcomer),
        ("1", "first start and a new library", road.step1_first_start),
        ("1b", "a sample from the start screen", road.step1_sample),
        ("2", "import a folder", road.step2_import),
        ("3", "rate, flag, label, keyword, albums and search", road.step3_browse_and_rate),
        ("4", "edit: drags, undo and redo, a look", road.step4_edit),
        ("5", "export, and the library's sidecars", road.step5_export),
        ("6", "print three photos to a PDF", road.step6_print),
        ("8", "a second start hands its photo over", road.step8_handover),
        ("7", "quit and start again", road.step7_quit_and_restart),
        ("7b", "killed in the middle of a drag", road.step7_kill_mid_drag),
        ("9", "an assistant through AI Connect", road.step9_ai_connect),
        ("10a", "the map shows the geotagged photos", road.step10_map),
        ("10", "the language switched to German", road.step10_german),
    ]
    wanted = args.steps.split(",") if args.steps else READY
    steps = [s for s in steps if s[0] in wanted]
    failures = road.run(steps)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

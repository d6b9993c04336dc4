#!/usr/bin/env python3
"""The Library and Edit workspaces as a user sees them, in the built program:
the sidebar's icons and buttons, the grid filling its width at 1920 x 1200
and 1440 x 900 and opening on its first row, the marks on its tiles, the
sort and white-balance menus, the application menu, the History tab and the slider. What is drawn
is checked in the window's pixels; the screenshots of the Library workspace
in both palettes stay in the output folder for people to look at."""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import App, StepFailed, catalog_rows, road_arguments  # noqa: E402

LIBRARY = "Orvek Lumenfold.lumfold"
SIZES = [(1920, 1200), (1440, 900)]
PHOTOS = 60
SORT_IDS = ["sort-TakenNewest", "sort-TakenOldest", "sort-Name", "sort-Edited", "sort-Rating", "sort-Label"]
WB_IDS = ["wb-AsShot", "wb-Auto", "wb-Daylight", "wb-Cloudy", "wb-Shade", "wb-Tungsten", "wb-Fluorescent", "wb-Flash"]


class Picture:
    """A screenshot's pixels, read through ImageMagick."""

    def __init__(self, path):
        self.width, self.height = (int(v) for v in subprocess.run(
            ["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout.split())
        self.rgb = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                                  capture_output=True).stdout

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def inked(self, rect, ground=None, by=40):
        """How many pixels of `rect` (x, y, w, h) differ from the ground
        colour (its top-left pixel unless given) by more than `by`."""
        x0, y0, w, h = rect
        ground = ground or self.at(x0, y0)
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if sum(abs(a - b) for a, b in zip(self.at(x, y), ground)) > by)


def inside(rect, outer):
    x, y, w, h = rect
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


class Workspaces:
    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="lf-workspaces-")
        self.home = os.path.join(self.root, "home")
        self.photos = os.path.join(self.home, "Shoot")
        self.harbour = os.path.join(self.photos, "Harbour")
        self.library = os.path.join(self.home, "Library")
        self.out = args.output
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.app = None

    # --- plumbing ----------------------------------------------------------------
    def start(self):
        self.app = App(self.args.program, self.args.plugins, self.home)
        return self.app

    def rows(self, sql, *params):
        return catalog_rows(os.path.join(self.library, LIBRARY, "catalog.sqlite"), sql, *params)

    def one(self, sql, *params):
        found = self.rows(sql, *params)
        return found[0][0] if found else None

    def window_rect(self):
        return self.app.find("main-window")[0]["rect"]

    def local(self, widget):
        """A widget's rectangle in the main window's screenshot."""
        wx, wy, _, _ = self.window_rect()
        x, y, w, h = widget["rect"]
        return [x - wx, y - wy, w, h]

    def shot(self, name):
        path = os.path.join(self.out, name + ".png")
        self.app.screenshot(path, id="main-window")
        return Picture(path)

    def preferences(self):
        with open(os.path.join(self.home, "data", "app.orvek.photo", "preferences.json"), encoding="utf-8") as f:
            return json.load(f)

    def appearance(self, name):
        self.app.menu("View", "Appearance", name)
        time.sleep(0.5)

    # --- the steps ---------------------------------------------------------------
    def make_photos(self):
        os.makedirs(self.harbour)
        colours = ["#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#f39c12", "#16a085", "#d35400", "#2c3e50"]
        jobs = []
        # Enough rows to scroll at 1920 x 1200 even with 160 px tiles.
        for i in range(PHOTOS):
            folder = self.harbour if i >= PHOTOS - 4 else self.photos
            name = f"walk-{i:02d}.jpg" if i % 5 else f"an-evening-walk-along-the-old-harbour-wall-{i:02d}.jpg"
            a, b = colours[i % 8], colours[(i * 3 + 1) % 8]
            # Each picture its own, or the import would know them for copies.
            jobs.append(subprocess.Popen(["convert", "-size", "900x600", f"gradient:{a}-{b}", "-fill", "white",
                                          "-draw", f"circle {100 + 12 * i},300 {130 + 12 * i},300", "-quality", "85",
                                          os.path.join(folder, name)]))
        for job in jobs:
            if job.wait() != 0:
                raise StepFailed("could not make the photos")

    def first_start_and_import(self):
        app = self.start()
        app.wait_shown("welcome-sheet")
        app.click("pro")
        app.click("welcome-start")
        app.wait_shown("start-screen")
        app.menu("File", "photo::NewLibrary")
        os.makedirs(self.library)
        app.file_dialog(self.library)
        app.wait_gone("start-screen")
        app.menu("File", "photo::Import")
        app.file_dialog(self.photos)
        app.wait_click("import-go")
        app.wait(f"{PHOTOS} photos with thumbnails", lambda: self.one(
            "SELECT count(*) FROM photos WHERE removed = 0 AND thumb != ''") == PHOTOS, 120)
        # A plain album from the header's + button, and a smart album.
        app.click("grid-rows", at=[100, 100])
        app.click("add-album")
        app.wait_shown("name-input")
        app.set_text("name-input", "Harbour walk")
        app.click("name-ok")
        self.album = app.wait("the album", lambda: self.one("SELECT id FROM collections WHERE smart = 0"), 10)
        app.click("add-smart")
        app.wait_shown("name-input")
        app.set_text("name-input", "Best")
        app.click("name-ok")
        self.smart = app.wait("the smart album", lambda: self.one("SELECT id FROM collections WHERE smart = 1"), 10)
        app.click("all")
        time.sleep(1)

    def sidebar(self):
        app = self.app
        folders = dict(self.rows("SELECT path, id FROM folders"))
        shoot, harbour = folders[self.photos], folders[self.harbour]
        rows = {"all": "icons/images.svg", "last-import": "icons/import.svg", "picked": "icons/flag.svg",
                "edited": "icons/sliders-horizontal.svg", f"folder-{shoot}": "icons/folder.svg",
                f"folder-{harbour}": "icons/folder.svg", f"album-{self.album}": "icons/library.svg",
                f"album-{self.smart}": "icons/funnel.svg"}
        icons = app.find("icon", window="main-window")
        for appearance in ("Light", "Dark"):
            self.appearance(appearance)
            picture = self.shot(f"sidebar-{appearance.lower()}")
            for row, icon in rows.items():
                box = app.wait_shown(row)["rect"]
                mine = [i for i in icons if inside(i["rect"], box)]
                if len(mine) != 1 or mine[0].get("lf_icon") != icon:
                    raise StepFailed(f"the row {row} shows {[i.get('lf_icon') for i in mine]}, not {icon}")
                if mine[0]["rect"][2:] != [15, 15]:
                    raise StepFailed(f"the icon of {row} is {mine[0]['rect'][2:]}, not 15 x 15")
                if picture.inked(self.local(mine[0])) < 8:
                    raise StepFailed(f"the icon of {row} is not drawn ({appearance})")
            for button in ("add-folder", "add-album", "add-smart"):
                if picture.inked(self.local(app.wait_shown(button))) < 8:
                    raise StepFailed(f"the header button {button} shows no icon ({appearance})")
        # The fold button closes the Shoot row, after its count, and folds
        # Harbour away; the path tip is no Qt tooltip.
        row = app.find(f"folder-{shoot}")[0]
        fold = app.wait_shown(f"fold-{shoot}")
        counts = [c for c in app.find("count") if inside(c["rect"], row["rect"])]
        if not counts or fold["rect"][0] <= counts[0]["rect"][0]:
            raise StepFailed("the fold button does not come after the count")
        if "tooltip" in row:
            raise StepFailed(f"the folder row has a Qt tooltip: {row['tooltip']}")
        app.click(f"fold-{shoot}")
        app.wait_gone(f"folder-{harbour}", 5)
        app.click(f"fold-{shoot}")
        app.wait_shown(f"folder-{harbour}", 5)
        self.appearance("Light")

    def grid_band(self, picture, thumb):
        """Checks the first row of the grid fills the area's width by the
        column rule; returns the columns."""
        gx, gy, width, _ = self.local(self.app.find("grid")[0])
        ground = picture.at(gx + 4, gy + 4)
        y = gy + 12 + thumb // 2
        right = 0
        for x in range(gx + width - 13, gx, -1):
            if sum(abs(a - b) for a, b in zip(picture.at(x, y), ground)) > 12:
                right = x + 1 - gx
                break
        # The grid scrolls here, and its scrollbar lies over the right padding.
        bars = self.app.find("grid-scrollbar")
        if not bars or self.local(bars[0])[0] < gx + width - 12:
            raise StepFailed(f"the grid's scrollbar is not over its right padding: {bars}")
        columns = (width - 12) // (thumb + 12)
        band = (width - 12) - right
        if abs(right - columns * (thumb + 12)) > 1 or not 0 <= band < thumb + 12:
            raise StepFailed(f"the grid {width} px wide with {thumb} px tiles ends its first row at {right} px "
                             f"(a band of {band} px); {columns} columns fit")
        return columns

    def first_row_whole(self, picture, thumb):
        gx, gy, _, _ = self.local(self.app.find("grid")[0])
        ground = picture.at(gx + 4, gy + 4)
        if picture.inked([gx + 12, gy + 2, thumb, 8], ground, 12) != 0:
            raise StepFailed("the grid does not open on its first row: something is drawn above it")
        if picture.inked([gx + 12, gy + 14, thumb, 20], ground, 12) < thumb * 10:
            raise StepFailed("the first tile's picture is not at the top of the grid")
        if picture.inked([gx + 12, gy + 12 + thumb, thumb - 70, 32], ground, 40) < 20:
            raise StepFailed("the first tile's name is not drawn")

    def library_at_sizes(self):
        app = self.app
        for width, height in SIZES:
            app.call("resize", id="main-window", width=width, height=height)
            for appearance in ("Light", "Dark"):
                self.appearance(appearance)
                picture = self.shot(f"library-{width}x{height}-{appearance.lower()}")
                if (picture.width, picture.height) != (width, height):
                    raise StepFailed(f"the window is {picture.width} x {picture.height}, not {width} x {height}")
                self.grid_band(picture, 180)
            # Smaller tiles, where a lost column shows most.
            app.click("thumbs-smaller")
            time.sleep(0.5)
            self.grid_band(self.shot(f"library-{width}x{height}-160"), 160)
            app.click("thumbs-larger")
            time.sleep(0.5)
        self.appearance("Light")

    def warm_start(self):
        app = self.app
        app.call("resize", id="main-window", width=1440, height=900)
        app.click("grid-rows", at=[100, 100])
        app.key("End")
        time.sleep(0.5)
        app.key("Ctrl+Q", settle=0)
        if app.wait_exit(30) != 0:
            raise StepFailed("Ctrl+Q did not end the program cleanly")
        app.close()
        app = self.start()
        app.wait_shown("grid-rows")
        time.sleep(2)  # the thumbnails from the catalog's previews
        self.first_row_whole(self.shot("warm-start-1440x900"), 180)
        app.call("resize", id="main-window", width=1920, height=1200)
        time.sleep(0.5)
        picture = self.shot("warm-start-1920x1200")
        self.first_row_whole(picture, 180)
        self.grid_band(picture, 180)

    def sort_menu(self):
        app = self.app
        app.click("sort")
        app.wait_shown("sort-menu")
        ids = [w["id"] for w in app.tree("sort-menu") if w["id"].startswith("sort-") and w["id"] != "sort-menu"]
        if ids != SORT_IDS:
            raise StepFailed(f"the sort menu's items are {ids}")
        app.click("sort-TakenOldest")
        app.wait_gone("sort-menu", 5)
        app.wait("the order kept in the preferences", lambda: self.preferences().get("sort") == "taken_oldest", 10)
        name = app.find("sort")[0].get("name", "")
        if "Oldest first" not in name:
            raise StepFailed(f"the sort trigger reads '{name}'")

    def application_menu(self):
        app = self.app
        app.call("menu", title="Orvek Lumenfold", bar=True)
        items = app.wait("the application menu", lambda: [m for m in app.call("menus")["menus"] if "item" in m], 10)
        texts = [m["item"].replace("&", "").split("\t")[0] for m in items]
        if any("Hide Others" in t for t in texts) or any(m.get("shortcut") == "Ctrl+Alt+H" for m in items):
            raise StepFailed(f"Hide Others is still offered: {texts}")
        if "Hide Orvek Lumenfold" not in texts or "Show All" not in texts or texts.count("") != 2:
            raise StepFailed(f"the application menu reads {texts}")
        app.call("menu", title="Hide Orvek Lumenfold")
        app.wait("the window minimised", lambda: any(w.get("minimized") for w in app.windows()), 5)
        app.call("menu", title="Orvek Lumenfold", bar=True)
        app.wait("the application menu", lambda: any("item" in m for m in app.call("menus")["menus"]), 10)
        app.call("menu", title="Show All")
        app.wait("the window restored", lambda: not any(w.get("minimized") for w in app.windows()), 5)

    def edit(self):
        app = self.app
        app.click("grid-rows", at=[100, 100])
        name = app.wait_shown("info-name")["name"]
        app.key("d")
        app.wait_shown("photo-canvas")
        time.sleep(1)
        # The History tab lists a drag once the window's tick has written it.
        tabs = [i for i, w in enumerate(app.find("1")) if w.get("name") == "History"]
        if not tabs:
            raise StepFailed("no History tab")
        app.click("1", index=tabs[0])
        if app.find("history-0"):
            raise StepFailed("a photo without edits lists a change")
        self.drag_slider("exposure", 40)
        app.wait("the History tab's new row", lambda: app.find("history-0"), 5)
        labels = [r[0] for r in self.rows(
            "SELECT h.label FROM history h JOIN photos p ON p.id = h.photo WHERE p.file_name = ?", name)]
        if len(labels) != 1:
            raise StepFailed(f"the history of {name} holds {labels}")

        # The slider's track spans the slider; at the end of the range the
        # thumb is whole, beyond the slider's edge.
        self.appearance("Dark")
        slider = app.wait_shown("exposure")["rect"]
        index, track = self.track_of("exposure")
        if track["rect"][0] != slider[0] or track["rect"][2] != slider[2]:
            raise StepFailed(f"the track {track['rect']} does not span its slider {slider}")
        app.click("track", index=index, at=[0, 9])
        app.wait("the minimum brightness", lambda: self.edited(name).get("exposure") == -5, 10)
        time.sleep(0.5)
        picture = self.shot("edit-slider-at-the-minimum")
        x, y, _, _ = self.local(track)
        for dx in (-6, 0, 6):
            if min(picture.at(x + dx, y + 9)) < 200:
                raise StepFailed(f"the thumb at the left end is cut: {picture.at(x + dx, y + 9)} at {dx} px")

        # The white-balance menu names its items after the presets and marks none.
        app.click("wb")
        app.wait_shown("wb-menu")
        items = [w for w in app.tree("wb-menu") if w["id"].startswith("wb-") and w["id"] != "wb-menu"]
        if [w["id"] for w in items] != WB_IDS:
            raise StepFailed(f"the white-balance menu's items are {[w['id'] for w in items]}")
        menu = app.find("wb-menu")[0]
        path = os.path.join(self.out, "wb-menu.png")
        app.screenshot(path, id="wb-menu")
        popup = Picture(path)
        for item in items:
            x, y, _, h = (item["rect"][0] - menu["rect"][0], item["rect"][1] - menu["rect"][1],
                          item["rect"][2], item["rect"][3])
            if popup.inked([x + 8, y + (h - 16) // 2, 16, 16], by=40):
                raise StepFailed(f"the item {item['id']} is marked")
        app.key("Escape")
        self.appearance("Light")

    def tile_marks(self):
        """The first photo, edited in the step before, picked, labelled red
        and rated; the second not used: the marks drawn on their tiles."""
        app = self.app
        app.key("Ctrl+Alt+1")
        app.wait_shown("grid-rows")
        app.click("grid-rows", at=[100, 100])
        for key in ("p", "6", "3"):
            app.key(key)
        app.click("grid-rows", at=[100 + 192, 100])
        app.key("x")
        app.click("grid-rows", at=[100, 100])
        time.sleep(0.5)
        picture = self.shot("library-tile-marks")
        gx, gy, _, _ = self.local(app.find("grid-rows")[0])
        thumb, pitch = 180, 192

        def colour_near(x, y, want, by=30):
            return sum(abs(a - b) for a, b in zip(picture.at(x, y), want)) <= by

        # The 22 px flag badges, 6 px in from each picture's top right: the
        # picked one in the accent red, the other grey.
        for column, red in ((0, True), (1, False)):
            left, top = gx + 12 + column * pitch + thumb - 6 - 22, gy + 12 + 6
            fill = picture.at(left + 2, top + 11)
            if picture.at(left + 20, top + 11) != fill or picture.at(left + 11, top + 1) != fill:
                raise StepFailed(f"the flag badge of tile {column} is not a disc 22 px across: {fill}")
            if (fill[0] - max(fill[1], fill[2]) > 100) != red:
                raise StepFailed(f"the flag badge of tile {column} has the colour {fill}")
            if picture.inked([left + 5, top + 5, 12, 12], fill, 60) < 6:
                raise StepFailed(f"the flag badge of tile {column} shows no icon")
        # The edited badge darkens the box at the bottom right.
        left, top = gx + 12 + thumb - 6 - 20, gy + 12 + thumb - 6 - 20
        under, over = picture.at(left - 3, top + 10), picture.at(left + 1, top + 10)
        if not all(abs(o - u * 0.55) <= 6 for o, u in zip(over, under)):
            raise StepFailed(f"the edited badge is not drawn: {over} over {under}")
        # The red label's dot leads the footer; the name follows it, the
        # three gold stars end it.
        footer = gy + 12 + thumb
        if not colour_near(gx + 12 + 5, footer + 16, (0xe5, 0x48, 0x4d), 60):
            raise StepFailed(f"the label dot is {picture.at(gx + 12 + 5, footer + 16)}")
        if picture.inked([gx + 12 + 10, footer + 8, 6, 16], by=40) or not picture.inked(
                [gx + 12 + 16, footer + 8, 30, 16], by=40):
            raise StepFailed("the name does not start 6 px after the label's dot")

    def german(self):
        app = self.app
        app.key("Ctrl+Alt+1")
        app.key("Ctrl+,")
        app.wait_shown("settings")
        app.click("settings-General", window="settings")
        app.wait_click("language", window="settings")
        app.wait_click("language-2")
        app.wait("the settings in German", lambda: "Allgemein" in app.texts("settings"), 10)
        app.click("sort", window="main-window")
        app.wait_shown("sort-menu")
        names = [w.get("name") for w in app.tree("sort-menu") if w["id"] in SORT_IDS]
        if names[:2] != ["Neueste zuerst", "Älteste zuerst"]:
            raise StepFailed(f"the sort menu reads {names} after the switch to German")
        app.key("Escape")

    def track_of(self, slider):
        box = self.app.wait_shown(slider)["rect"]
        for index, track in enumerate(self.app.find("track")):
            if inside(track["rect"], box):
                return index, track
        raise StepFailed(f"the slider '{slider}' has no track")

    def drag_slider(self, slider, pixels):
        index, track = self.track_of(slider)
        w, h = track["rect"][2], track["rect"][3]
        self.app.drag("track", [w // 2, h // 2], [w // 2 + pixels, h // 2], steps=12, pause=20, index=index)

    def edited(self, name):
        return json.loads(self.one("SELECT settings FROM photos WHERE file_name = ?", name) or "{}")

    def run(self):
        steps = [("photos", self.make_photos), ("first start and import", self.first_start_and_import),
                 ("the sidebar", self.sidebar), ("the grid at 1920 and 1440 px", self.library_at_sizes),
                 ("a warm start", self.warm_start), ("the sort menu", self.sort_menu),
                 ("the application menu", self.application_menu), ("the Edit workspace", self.edit),
                 ("the tiles' marks", self.tile_marks), ("German", self.german)]
        failure = None
        for name, step in steps:
            print(f"workspaces: {name}", flush=True)
            try:
                step()
            except (StepFailed, sqlite3.Error, subprocess.CalledProcessError, KeyError, IndexError) as e:
                failure = f"{name} failed: {e!r}"
                if self.app and self.app.proc.poll() is None:
                    self.app.screenshot(os.path.join(self.out, "failed.png"))
                break
        if self.app:
            self.app.close()
        if failure:
            print(f"workspaces: {failure}; files kept in {self.root}", file=sys.stderr)
        elif not self.args.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        return 1 if failure else 0


def main():
    return Workspaces(road_arguments()).run()


if __name__ == "__main__":
    sys.exit(main())

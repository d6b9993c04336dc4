#!/usr/bin/env python3
"""The first minutes of a new user, through the real program as the road
drives it (the built `lumenfold`, a fresh HOME and data folder, no display,
widgets found by their element id): the welcome sheet left with Escape after a
click on a level, files dropped on the start screen and on the window, a
deleted library leaving the recent list, every task card with its guide, and
each sample opened in Edit. Pictures of the Samples page and of every sample
in Edit go to the output folder for people to look at."""
import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import StepFailed, catalog_rows, road_arguments  # noqa: E402
from road import Road  # noqa: E402

LIBRARY_NAME = "Orvek Lumenfold.lumfold"
TASKS = [  # id, title, where the window goes
    ("import", "Import your photos", "import chooser"),
    ("pop", "Make it pop in one click", "Edit"),
    ("dark", "Fix a dark photo", "Edit"),
    ("straighten", "Straighten and crop", "Edit"),
    ("black-white", "Make it black and white", "Edit"),
    ("instagram", "Share for Instagram", "Edit"),
    ("best", "Find your best shots", "Library"),
]
SAMPLES = ["frontenac", "champlain", "sailboat", "lavender", "stable", "kayaks", "field"]
CANNOT_OPEN = "This app cannot open that kind of file."


class FirstRun(Road):
    """Runs its steps as the road runs its own, in one program on a fresh home."""

    def __init__(self, args):
        super().__init__(args)
        self.library = os.path.join(self.home, "Lib.lumfold")

    def preferences(self):
        path = os.path.join(self.app.data, "app.orvek.photo", "preferences.json")
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def catalogs(self):
        found = []
        for base, _, files in os.walk(self.home):
            found += [os.path.join(base, f) for f in files if f == "catalog.sqlite"]
        return found

    def library_rows(self, sql, *params):
        return catalog_rows(os.path.join(self.library, "catalog.sqlite"), sql, *params)

    def workspace(self):
        for w in self.app.tree("main-window"):
            if w.get("name") in ("Library", "Edit", "Map", "Slideshow") and (w.get("lf_selected") or w.get("lf_checked")):
                return w["name"]
        return None

    def show_start(self):
        self.app.menu("File", "photo::ShowStart")
        self.app.wait_shown("start-screen")

    # --- steps -------------------------------------------------------------------
    def step_escape_after_a_level(self):
        """A click on a level card takes the focus into the sheet: Escape skips it."""
        app = self.start()
        app.wait_shown("welcome-sheet")
        app.click("new")
        if not app.find("new")[0]["focus"]:
            raise StepFailed("the clicked level card has no focus")
        app.key("Escape")
        app.wait_gone("welcome-sheet", 10)
        if not app.wait("preferences.json", lambda: os.path.exists(
                os.path.join(app.data, "app.orvek.photo", "preferences.json")) and self.preferences().get("welcomed"), 10):
            raise StepFailed("Escape did not store welcomed")
        if app.find("coach"):
            raise StepFailed("a skipped sheet started the tour")

    def step_drops(self):
        """A library dropped on the start screen is not opened there; on the
        window itself the dropped package opens as the library."""
        app = self.app
        os.makedirs(self.library)
        app.drop("start-screen", [self.library])
        app.wait(f"the status message '{CANNOT_OPEN}'", lambda: CANNOT_OPEN in app.texts_in("toast"), 10)
        self.shot("b-drop-on-start-screen")
        time.sleep(1.0)
        if os.listdir(self.library) or self.catalogs():
            raise StepFailed(f"the drop made files: {os.listdir(self.library)} {self.catalogs()}")
        if not app.shown("start-screen"):
            raise StepFailed("the drop left the start screen")
        app.drop("title-bar", [self.library])
        app.wait("the dropped library opened by the window", lambda: os.path.exists(
            os.path.join(self.library, "catalog.sqlite")), 20)
        app.wait_gone("start-screen", 10)

    def step_deleted_recent(self):
        """A library deleted while its card shows leaves the grid within 2.5 s,
        also when it goes just after the recent files were read."""
        app = self.app
        doomed = [os.path.join(self.home, name) for name in ("Doomed one", "Doomed two")]
        for folder in doomed:
            os.makedirs(folder)
            app.menu("File", "photo::NewLibrary")
            app.file_dialog(folder)
            app.wait(f"the library in {folder}", lambda: os.path.exists(os.path.join(folder, LIBRARY_NAME, "catalog.sqlite")), 20)
        self.open_library_again()
        self.show_start()
        cards = lambda: [w for w in app.tree("main-window") if w["id"].startswith("recent-") and w["id"][7:].isdigit()]
        app.wait("three recent cards", lambda: len(cards()) == 3, 10)
        time.sleep(0.7)
        # The first goes anywhere between two readings; the second right after
        # the reading that found the first gone, the longest wait there is.
        for left, folder in enumerate(doomed):
            shutil.rmtree(os.path.join(folder, LIBRARY_NAME))
            started = time.monotonic()
            app.wait(f"the card of {folder} gone", lambda: len(cards()) == 2 - left, 10, every=0.02)
            took = time.monotonic() - started
            print(f"road: the card of a deleted library went after {took:.2f} s", flush=True)
            if took > 2.5:
                raise StepFailed(f"the card of {folder} went after {took:.2f} s")
        if "Lib.lumfold" not in app.texts_in("start-recent"):
            raise StepFailed(f"the other library's card went too: {app.texts_in('start-recent')}")

    def open_library_again(self):
        """Lib.lumfold open again, dropped on the window as before."""
        self.app.drop("title-bar", [self.library])
        self.app.wait("Lib.lumfold open", lambda: "Lib" in self.app.texts_in("title-bar"), 20)

    def step_samples(self):
        """The Samples page, and each sample opened from it in Edit."""
        app = self.app
        self.show_start()
        app.click("nav-Samples")
        app.wait_shown("sample-field")
        time.sleep(0.5)
        self.shot("d-samples-page")
        for number, sample in enumerate(SAMPLES):
            if number:
                self.show_start()
                app.click("nav-Samples")
            app.wait_click(f"sample-{sample}")
            app.wait_gone("start-screen", 30)
            app.wait(f"{sample} in Edit", lambda: self.workspace() == "Edit" and app.find("photo-canvas"), 30)
            time.sleep(2.0)  # the preview's render
            self.shot(f"d{number}-{sample}-in-edit")
        album = self.library_rows("SELECT count(cp.photo) FROM collections c JOIN collection_photos cp ON cp.collection = c.id "
                          "WHERE c.smart = 0 AND c.name = 'Summer in Quebec'")
        if album != [(7,)]:
            raise StepFailed(f"the sample album holds {album}")

    def step_task_cards(self):
        """Every task card puts up its guide; the checklist shows it in Edit."""
        app = self.app
        for task, title, goes in TASKS:
            self.show_start()
            app.click("nav-Home")
            app.wait_click(f"task-{task}")
            if goes == "import chooser":
                app.wait("the import chooser", lambda: any(w.get("class") == "QFileDialog" for w in app.windows()), 10)
                app.key("Escape")
                app.wait("the chooser closed", lambda: not any(w.get("class") == "QFileDialog" for w in app.windows()), 10)
            if goes != "Edit":
                app.wait_gone("start-screen", 10)
                app.key("Ctrl+Alt+1")
                app.wait_shown("grid-rows")
                app.click("grid-rows", at=[100, 100])
                app.key("d")
            app.wait(f"Edit after '{title}'", lambda: self.workspace() == "Edit", 20)
            app.wait(f"the checklist of '{title}'", lambda: title in app.texts_in("guide"), 10)
            time.sleep(0.5)
            self.shot(f"e-task-{task}")
            if task == "instagram" and "Crop" not in app.texts_in("main-window"):
                raise StepFailed("Share for Instagram opened no crop tool")

    def steps(self):
        return [
            ("a", "Escape after a click on a level card", self.step_escape_after_a_level),
            ("b", "drops on the start screen and on the window", self.step_drops),
            ("c", "a deleted library leaves the recent list", self.step_deleted_recent),
            ("d", "the samples in Edit", self.step_samples),
            ("e", "the task cards and their guides", self.step_task_cards),
        ]


def main():
    first_run = FirstRun(road_arguments())
    failures = first_run.run(first_run.steps())
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

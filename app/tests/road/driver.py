"""The program under test: started with its own HOME and data folder, no
display, and the input driver plugin; driven over the plugin's socket."""
import argparse
import json
import os
import signal
import socket
import sqlite3
import subprocess
import time


class StepFailed(Exception):
    pass


class App:
    def __init__(self, program, plugins, home, args=(), extra_env=None, log_level="info"):
        self.home = home
        self.data = os.path.join(home, "data")
        self.sock_path = os.path.join(home, f"road-{time.monotonic_ns()}.sock")
        env = {
            "HOME": home, "XDG_DATA_HOME": self.data, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen", "QT_QPA_GENERIC_PLUGINS": "roaddriver",
            "QT_PLUGIN_PATH": plugins, "LF_ROAD_SOCKET": self.sock_path, "VELDRIN_LOG": log_level,
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
        }
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env.update(extra_env or {})
        self.env = env
        self.stderr_path = os.path.join(home, f"stderr-{time.monotonic_ns()}.txt")
        self.proc = subprocess.Popen([program, *args], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(self.stderr_path, "w"))
        self.file = None
        deadline = time.monotonic() + 30
        while True:
            if self.proc.poll() is not None:
                raise StepFailed(f"the program ended with {self.proc.returncode} before its window: {self.stderr()[-2000:]}")
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(self.sock_path)
                self.file = s.makefile("rw", encoding="utf-8")
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise StepFailed("the program's window never came up")
                time.sleep(0.05)

    # --- plumbing ------------------------------------------------------------
    def call(self, op, check=True, **kw):
        kw["op"] = op
        try:
            self.file.write(json.dumps(kw) + "\n")
            self.file.flush()
            line = self.file.readline()
        except OSError as e:
            raise StepFailed(f"the program stopped answering ({e}); it said: {self.stderr()[-1500:]}")
        if not line:
            raise StepFailed(f"the program closed its driver (exit {self.proc.poll()}); it said: {self.stderr()[-1500:]}")
        reply = json.loads(line)
        if check and not reply.get("ok"):
            raise StepFailed(reply.get("error", "failed"))
        return reply

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def log(self):
        path = os.path.join(self.data, "app.orvek.photo", "logs", "app.log")
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait(self, what, test, timeout=30, every=0.05):
        """Polls `test` until it gives something true; fails naming `what`."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            try:
                last = test()
            except StepFailed as e:
                last = None
                seen = str(e)
            else:
                seen = repr(last)
            if last:
                return last
            if self.proc.poll() is not None:
                raise StepFailed(f"while waiting for {what} the program ended ({self.proc.returncode}): {self.stderr()[-1500:]}")
            if time.monotonic() > deadline:
                raise StepFailed(f"{what} did not happen in {timeout} s (last seen: {seen[:600]})")
            time.sleep(every)

    # --- what a user sees ------------------------------------------------------
    def find(self, id, window=""):
        return self.call("find", id=id, window=window)["found"]

    def shown(self, id, window=""):
        return bool(self.find(id, window))

    def wait_shown(self, id, timeout=30, window=""):
        return self.wait(f"'{id}' to be shown", lambda: self.find(id, window), timeout)[0]

    def wait_gone(self, id, timeout=30):
        self.wait(f"'{id}' to close", lambda: not self.find(id), timeout)

    def tree(self, window=""):
        return self.call("tree", window=window)["widgets"]

    def windows(self):
        return self.call("windows")["windows"]

    def texts(self, window=""):
        """Every visible text and accessible name."""
        out = []
        for w in self.tree(window):
            for key in ("text", "name"):
                if w.get(key):
                    out.append(w[key])
        return out

    def inside(self, widget, id):
        """Whether `widget` (as the tree describes it) lies in a shown `id`."""
        x, y, _, _ = widget["rect"]
        return any(b["rect"][0] <= x < b["rect"][0] + b["rect"][2] and b["rect"][1] <= y < b["rect"][1] + b["rect"][3]
                   for b in self.find(id))

    def texts_in(self, id):
        """The texts shown inside `id`, joined by spaces."""
        return " ".join(w["text"] or w.get("name", "") for w in self.tree() if self.inside(w, id))

    # --- what a user does ------------------------------------------------------
    def click(self, id, index=0, at=None, window="", button="left", double=False, settle=0.15):
        kw = dict(id=id, index=index, window=window, button=button, double=double)
        if at is not None:
            kw["at"] = at
        reply = self.call("click", **kw)
        time.sleep(settle)
        return reply["widget"]

    def wait_click(self, id, timeout=30, **kw):
        self.wait_shown(id, timeout)
        return self.click(id, **kw)

    def drag(self, id, start, end, steps=10, hold=False, pause=15, index=0):
        reply = self.call("drag", id=id, index=index, **{"from": start, "to": end}, steps=steps, hold=hold, pause=pause)
        self.settled()  # a loaded machine takes longer than the pauses add up to
        return reply["widget"]

    def settled(self):
        """Returns once the input of every request before has been delivered."""
        self.call("settled")

    def key(self, key, settle=0.15, **kw):
        self.call("key", key=key, **kw)
        time.sleep(settle)

    def type(self, text, settle=0.15):
        self.call("type", text=text)
        time.sleep(settle)

    def drop(self, id, paths, at=None, settle=0.3):
        """Drops files from the file manager onto `id`."""
        kw = dict(id=id, paths=[str(p) for p in paths])
        if at is not None:
            kw["at"] = at
        self.call("drop", **kw)
        time.sleep(settle)

    def set_text(self, id, text, index=0):
        self.call("set_text", id=id, text=text, index=index)
        time.sleep(0.2)

    def menu(self, *path):
        """Opens the menu bar's `path[0]` and clicks through the items."""
        self.call("menu", title=path[0], bar=True)
        for title in path[1:]:
            self.wait(f"the menu item '{title}'", lambda: any(m.get("item", "").replace("&", "").split("\t")[0] == title or m.get("id") == title for m in self.call("menus")["menus"]), 10)
            self.call("menu", title=title)
            time.sleep(0.2)

    def file_dialog(self, path, timeout=20):
        self.wait("a file chooser", lambda: self.call("file_dialog", check=False, path=path).get("ok"), timeout)
        time.sleep(0.3)

    def screenshot(self, path, id=None):
        kw = {"path": path}
        if id:
            kw["id"] = id
        try:
            self.call("screenshot", **kw)
        except StepFailed:
            pass

    # --- pixels ----------------------------------------------------------------
    def window_shot(self, path, window="main-window"):
        """A picture of the window and the window's own description."""
        self.screenshot(path, id=window)
        return self.find(window)[0]

    # --- ending ----------------------------------------------------------------
    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"the program did not end in {timeout} s")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()

    def close(self):
        if self.file:
            try:
                self.file.close()
            except OSError:
                pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.kill()


def region_mean(png, rect, origin=(0, 0)):
    """The mean brightness (0 to 1) of a rectangle (x, y, w, h in screen
    coordinates, the picture's top-left corner at `origin`) of a picture."""
    x, y, w, h = (int(v) for v in rect)
    x -= int(origin[0])
    y -= int(origin[1])
    out = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                          "-format", "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout.strip())


def road_arguments(*extra):
    """The options every road takes: the built program, the input plugin's
    folder, where pictures go, and whether to keep the temporary folder.
    `extra` adds a road's own, as (name, keyword arguments) pairs."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--plugins", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--verbose", action="store_true")
    for name, options in extra:
        parser.add_argument(name, **options)
    return parser.parse_args()


def catalog_rows(path, sql, *params):
    """Rows of a statement on a library's catalog, read-only beside the
    running program."""
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        return db.execute(sql, params).fetchall()
    finally:
        db.close()

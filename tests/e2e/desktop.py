"""Running the real Plover on a virtual X display and driving it from outside.

Plover is started as its user starts it: the built executable in a working
folder staged from the installation folder, with a local tile server named in
its server lists. Widgets are found through the accessibility bus by their
text, as a screen reader finds them; screenshots come from the X server.
Everything a run starts is stopped when it ends.
"""
import math
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

TITLE = "Plover v1.1.1"
CONVERT = "/usr/bin/convert"  # ImageMagick's own, not whatever PATH offers


def end_with_parent():
    """Runs in a child before exec: the child gets SIGTERM when this driver dies, e.g. at a test's time-out."""
    import ctypes
    import signal
    pr_set_pdeathsig = 1
    ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def wait_for(what, predicate, timeout, step=0.1):
    """Polls predicate until it returns something true; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # a widget may vanish or not exist yet while the window builds
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


def read_line_starting(process, word, timeout):
    """First line of process's stdout that starts with word, or a failure when it ends or takes too long."""
    deadline = time.monotonic() + timeout
    buffer = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 0.1)
        if ready:
            chunk = os.read(process.stdout.fileno(), 4096)
            if not chunk:
                break
            buffer += chunk
            for line in buffer.decode(errors="replace").splitlines():
                if line.startswith(word):
                    return line
        elif process.poll() is not None:
            break
    raise Failure(f"{process.args[0]} printed no line starting with '{word}': {buffer!r}")


# --- Tile geometry, worked out independently of Plover's own code. ---

def tile_position(level, lat, lon):
    """(pixel x, pixel y) in the world of zoom level (1 = one tile for the world)."""
    world = 256.0 * 2.0 ** (level - 1)
    s = math.sin(math.radians(lat))
    x = math.floor(lon * world / 360 + world / 2)
    y = math.floor(world / 2 - 0.5 * math.log((1 + s) / (1 - s)) * world / (2 * math.pi))
    return x, y


def quad_key(x, y, level):
    key = "t"
    n = 2 ** (level - 1)
    for _ in range(level - 1):
        n //= 2
        key += "qrts"[(1 if x >= n else 0) + (2 if y >= n else 0)]
        x, y = x % n, y % n
    return key


# --- Pictures: plain RGB rasters, read through ImageMagick. ---

class Raster:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_bytes(data, kind):
        ppm = subprocess.run([CONVERT, f"{kind}:-", "-depth", "8", "ppm:-"], input=data, capture_output=True,
                             check=True).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if not header:
            raise Failure(f"unexpected picture format {ppm[:20]!r}")
        return Raster(int(header[1]), int(header[2]), ppm[header.end():])

    @staticmethod
    def from_file(path):
        with open(path, "rb") as f:
            return Raster.from_bytes(f.read(), os.path.splitext(path)[1].lstrip(".") or "png")

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]


def similar(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Session:
    """A virtual display, a local tile server and Plover in a staged working folder."""

    def __init__(self, plover, tile_server, make_options, data_dir):
        self.plover_path, self.tile_server_path, self.make_options = plover, tile_server, make_options
        self.data_dir = data_dir
        self.processes = []
        self.tmp = tempfile.mkdtemp(prefix="plover-e2e.")
        self.work = os.path.join(self.tmp, "work")
        self.plover = None
        self.env = dict(os.environ)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, cmd, **kwargs):
        process = subprocess.Popen(cmd, preexec_fn=end_with_parent, **kwargs)
        self.processes.append(process)
        return process

    # Staging --------------------------------------------------------------

    def stage(self, lat, lon):
        """Working folder from the installation folder, demo settings, a position, a running tile server."""
        shutil.copytree(self.data_dir, self.work, ignore=shutil.ignore_patterns("options.dat"))
        subprocess.run([self.make_options, os.path.join(self.work, "options.dat")], check=True)
        north, east = lat >= 0, lon >= 0
        position = "{:09.6f}\r\n{:010.6f}\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n".format(abs(lat), abs(lon))
        with open(os.path.join(self.work, "koord.dat"), "wb") as f:
            # Hemisphere letters in code page 1251: С/Ю, В/З.
            f.write(position.encode("ascii") + (b"\xd1" if north else b"\xde") + b"\r\n" +
                    (b"\xc2" if east else b"\xc7") + b"\r\n")
        server = self.start([self.tile_server_path, "--port", "0"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
        self.tile_port = int(read_line_starting(server, "listening", 20).split()[1])
        base = f"http://127.0.0.1:{self.tile_port}"
        for name, prefix in (("GoogleServers.txt", "/sat/"), ("MapServers.txt", "/map/")):
            with open(os.path.join(self.work, name), "wb") as f:
                f.write(f"{base}{prefix}\r\n".encode("ascii"))
        with open(os.path.join(self.work, "plover.ini"), "w") as f:
            f.write(f"[General]\nDeveloperSiteAddress=https://plover.example.org/\nAddressServiceBaseUrl={base}\n")

    def fetch_tile(self, x, y, level):
        import urllib.request
        url = f"http://127.0.0.1:{self.tile_port}/sat/kh?v=24&t={quad_key(x, y, level)}"
        with urllib.request.urlopen(url, timeout=10) as reply:
            return Raster.from_bytes(reply.read(), "jpg")

    # Display and program ---------------------------------------------------

    def start_display(self):
        if shutil.which("Xvfb") is None:
            raise Skip("Xvfb is not installed")
        read_end, write_end = os.pipe()
        self.xvfb_log = os.path.join(self.tmp, "xvfb.log")
        with open(self.xvfb_log, "wb") as log:
            self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                       pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        # Xvfb writes the number and the line end separately, and dies if the pipe is gone before the second.
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            chunk = os.read(read_end, 64) if ready else b""
            if ready and not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.endswith(b"\n"):
            raise Failure(f"Xvfb did not report a display: {self.read(self.xvfb_log)}")
        number = number.decode().strip()
        # Passed explicitly to every child: GLib, once loaded, keeps its own copy of the environment.
        self.env = dict(os.environ, DISPLAY=":" + number)

    def start_plover(self, locale=None):
        """Starts Plover; locale (a LANG value) sets the desktop's language it sees, else it inherits ours."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if locale is not None:
            # Every variable that could name another language goes, so the one given decides.
            for name in ("LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LC_CTYPE"):
                env.pop(name, None)
            env.update(LANG=locale, LC_ALL=locale)
        self.plover_log = open(os.path.join(self.tmp, "plover.log"), "wb")
        self.plover = self.start([self.plover_path], cwd=self.work, env=env, stdout=self.plover_log,
                                 stderr=subprocess.STDOUT)
        self.window_id = self.find_window()
        self.app = self.find_app()

    def find_window(self):
        # --sync waits for the window; the time-out guards against it never coming.
        result = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE],
                                capture_output=True, text=True, timeout=30, env=self.env)
        if not result.stdout.split():
            raise Failure(f"no visible window named {TITLE}: {result.stderr.strip()}\n{self.log()}")
        return result.stdout.split()[0]

    def find_app(self):
        import pyatspi

        def plover_app():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.plover.pid:
                    return app
            return None

        return wait_for("Plover on the accessibility bus", plover_app, 20)

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")

    def log(self):
        """What Plover and the X server printed."""
        self.plover_log.flush()
        return self.read(self.plover_log.name) + self.read(self.xvfb_log)

    # Widgets ---------------------------------------------------------------

    def widget(self, name, role=None, timeout=10):
        import pyatspi

        def match(node):
            return node is not None and node.name == name and (role is None or node.getRole() == role)

        return wait_for(f"the widget '{name}'", lambda: pyatspi.findDescendant(self.app, match), timeout)

    def press(self, name, role=None):
        import pyatspi
        button = self.widget(name, role or pyatspi.ROLE_PUSH_BUTTON)
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click", "Click"):
                action.doAction(i)
                return
        action.doAction(0)

    def screen_rect(self, node):
        import pyatspi
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def window_geometry(self):
        """(x, y, width, height) of the window on the screen."""
        out = subprocess.run(["xwininfo", "-id", self.window_id], capture_output=True, text=True, check=True,
                             env=self.env).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def screenshot(self, path):
        subprocess.run(["import", "-window", self.window_id, path], check=True, timeout=30, env=self.env)
        return Raster.from_file(path)

    def close_through_exit_tab(self, timeout, caption="Выход"):
        """Selects the exit tab ("Выход", or its caption in another language), as a user closes Plover, and
        waits for the program to end."""
        import pyatspi
        self.press(caption, pyatspi.ROLE_PAGE_TAB)
        try:
            return self.plover.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"Plover still running {timeout} s after the exit tab was selected")

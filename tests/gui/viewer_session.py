#!/usr/bin/env python3
"""One session with the viewer on a real X server, as a person would have it.

    viewer_session.py QDXREL SOURCE_DIR ARTIFACT_DIR

Starts a private Xvfb, opens examples/Vendas.KLV in qdxrel, checks on a screenshot that the page
is drawn at page width with its text, presses Ctrl+R and checks the RTF file, then clicks the
"Fechar" button and checks that the program ends cleanly without showing anything else.
The screenshot (PNG) and the program's output are left in ARTIFACT_DIR.

Exit status: 0 passed, 1 failed, 77 skipped (no X server or X tools on this machine).
"""

import collections
import ctypes
import glob
import os
import re
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
SCREEN_W, SCREEN_H = 1600, 1000
REPORT_TITLE = "Relatório de Vendas por Cliente — Dezembro de 2026"
MAIN_CAPTION = "QDX - Visualizador de Relatórios"
TOOLBAR_HEIGHT = 29
PAGE_MARGIN = 20
# bttSair: Left 277, Top 2, Width 90, Height 25 on the toolbar at the window's top-left corner.
CLOSE_BUTTON_CENTRE = (277 + 45, 2 + 12)

# Tool -> Debian package that ships it.
TOOLS = {
    "Xvfb": "xvfb",
    "xauth": "xauth",
    "xdotool": "xdotool",
    "xwd": "x11-apps",
    "xwininfo": "x11-utils",
    "xdg-open": "xdg-utils",
    # xdg-open's generic mode knows a file's type through it (else only by its content).
    "mimetype": "libfile-mimeinfo-perl",
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Faults:
    """Checks that fail the session at its end, so that the rest still runs."""

    def __init__(self):
        self.found = []

    def expect(self, condition, message):
        if not condition:
            print(f"FAULT: {message}")
            self.found.append(message)


def wait_for(predicate, timeout, interval=0.1):
    """predicate() until it gives a true value or timeout seconds pass; its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def die_with_parent():
    # Children go when this script goes, also when CTest kills it on a timeout.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except Exception:
        pass


# ---- screenshots ------------------------------------------------------------------------------

class Screenshot:
    """An XWD image of the root window as three planes of red, green and blue bytes."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, version, pixmap_format, depth, width, height = fields[:6]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks, ncolors = fields[14:17], fields[19]
        check(version == 7 and pixmap_format == 2, "screenshot is not an XWD ZPixmap image")
        stride = bits_per_pixel // 8
        check(depth == 24 and stride in (3, 4), f"screenshot has depth {depth}, {stride} bytes a pixel")
        pixels = data[header_size + 12 * ncolors:]
        check(len(pixels) >= bytes_per_line * height, "screenshot is truncated")
        if bytes_per_line != width * stride:
            pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * stride] for y in range(height))
        else:
            pixels = pixels[:bytes_per_line * height]
        self.width, self.height = width, height
        planes = []
        for mask in masks:
            byte = (mask.bit_length() - 8) // 8
            index = byte if byte_order == 0 else stride - 1 - byte
            planes.append(bytes(pixels[index::stride]))
        self.red, self.green, self.blue = planes

    def flags(self, predicate):
        """One byte a pixel: 1 where predicate holds for every channel, else 0."""
        table = bytes(1 if predicate(v) else 0 for v in range(256))
        size = self.width * self.height
        combined = (int.from_bytes(self.red.translate(table), "big")
                    & int.from_bytes(self.green.translate(table), "big")
                    & int.from_bytes(self.blue.translate(table), "big"))
        return combined.to_bytes(size, "big")

    def write_png(self, path):
        rgb = bytearray(3 * self.width * self.height)
        rgb[0::3], rgb[1::3], rgb[2::3] = self.red, self.green, self.blue
        line = 3 * self.width
        raw = b"".join(b"\x00" + bytes(rgb[y * line:(y + 1) * line]) for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


def runs(values):
    """Number of runs of consecutive true values."""
    count, previous = 0, False
    for value in values:
        if value and not previous:
            count += 1
        previous = value
    return count


def analyse_page(shot, window):
    """What the page area of the preview window shows; None when no page is visible."""
    wx, wy, ww, wh = window
    x0, x1 = max(wx, 0), min(wx + ww, shot.width)
    y0, y1 = max(wy + TOOLBAR_HEIGHT, 0), min(wy + wh, shot.height)
    if x1 - x0 < 200 or y1 - y0 < 200:
        return None
    white = shot.flags(lambda v: v >= 250)
    dark = shot.flags(lambda v: v < 96)
    w = shot.width

    # The page is the white rectangle. Its left and right edges are where most long stretches
    # of white begin and end; its rows are the longest block of rows white at both edges.
    starts, ends = collections.Counter(), collections.Counter()
    for y in range(y0, y1):
        row = white[y * w + x0:y * w + x1]
        run = max(re.finditer(b"\x01+", row), key=lambda m: m.end() - m.start(), default=None)
        if run and run.end() - run.start() >= (x1 - x0) // 3:
            starts[x0 + run.start()] += 1
            ends[x0 + run.end() - 1] += 1
    if not starts:
        return None
    left, right = starts.most_common(1)[0][0], ends.most_common(1)[0][0]
    top = bottom = None
    block = None
    for y in range(y0, y1 + 1):
        inside = y < y1 and white[y * w + left] and white[y * w + right]
        if inside and block is None:
            block = y
        elif not inside and block is not None:
            if top is None or y - 1 - block > bottom - top:
                top, bottom = block, y - 1
            block = None
    if top is None or bottom - top < 100:
        return None
    area = (right - left + 1) * (bottom - top + 1)
    white_count = sum(white[y * w + left:y * w + right + 1].count(1) for y in range(top, bottom + 1))

    # Dark pixels well inside the page: text, rules and the frame of the heading.
    inner = range(top + 4, bottom - 3)
    dark_rows = [dark[y * w + left + 4:y * w + right - 3].count(1) for y in inner]
    # The shadow: soft, a few pixels right of the page's white darker than the ground beyond
    # them, and nowhere black.
    probe = min(top + 20, bottom)
    strip = [shot.red[probe * w + x] for x in range(right + 1, min(right + 6, w))]
    ground = shot.red[probe * w + min(right + 14, w - 1)]
    shadow = {"depth": ground - min(strip, default=ground), "black": sum(v < 32 for v in strip),
              "ground": ground}
    return {
        "left": left - wx, "top": top - wy, "width": right - left + 1, "height": bottom - top + 1,
        "white_share": white_count / area,
        "dark_pixels": sum(dark_rows),
        "text_rows": runs(count > 0 for count in dark_rows),
        "shadow": shadow,
        "toolbar_dark": sum(dark[y * w + x0:y * w + min(x1, x0 + 440)].count(1)
                            for y in range(max(wy, 0), max(wy, 0) + TOOLBAR_HEIGHT)),
    }


# ---- the session ------------------------------------------------------------------------------

class Session:
    def __init__(self, qdxrel, source_dir, artifacts):
        self.qdxrel = qdxrel
        self.source_dir = source_dir
        self.artifacts = artifacts
        self.root = tempfile.mkdtemp(prefix="qdxrel-gui-")
        self.xvfb = None
        self.viewer = None
        self.viewer_log = None
        self.display = None
        self.env = None
        self.faults = Faults()

    # Processes -----------------------------------------------------------------------------

    def start_xvfb(self):
        auth = os.path.join(self.root, "Xauthority")
        cookie = secrets.token_hex(16)
        # The server takes every cookie of its file; clients look theirs up by display number.
        self.tool(["xauth", "-q", "-f", auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie], env={})
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.artifacts, "xvfb.log"), "wb")
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
             "-nolisten", "tcp", "-auth", auth, "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            preexec_fn=die_with_parent)
        os.close(write_end)
        log.close()
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            check(left > 0, "Xvfb did not report its display within 20 s")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                piece = os.read(read_end, 16)
                check(piece, f"Xvfb ended before it was ready (status {self.xvfb.poll()}); see xvfb.log")
                number += piece
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.tool(["xauth", "-q", "-f", auth, "add", self.display, "MIT-MAGIC-COOKIE-1", cookie], env={})
        self.env = self.make_env(auth)

    def make_env(self, auth):
        home = os.path.join(self.root, "home")
        tmp = os.path.join(self.root, "tmp")
        runtime = os.path.join(self.root, "runtime")
        for folder in (home, tmp, runtime):
            os.makedirs(folder, mode=0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_", "CUPS_", "LC_"))
               and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "LANG", "LANGUAGE")}
        env.update({
            "DISPLAY": self.display,
            "XAUTHORITY": auth,
            "HOME": home,
            "TMPDIR": tmp,
            "XDG_RUNTIME_DIR": runtime,
            # No scheduler there: only the built-in PDF printer is listed.
            "CUPS_SERVER": os.path.join(self.root, "no-cups.sock"),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.root, "no-bus"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        if "ASAN_OPTIONS" in env:
            # libxkbcommon-x11 hands strndup atom names that have no terminating zero: only the
            # strict reading of string arguments takes that for an overflow.
            env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        return env

    def start_viewer(self):
        work = os.path.join(self.root, "work")
        os.makedirs(work)
        shutil.copy(os.path.join(self.source_dir, "examples", "Vendas.KLV"), work)
        self.viewer_log = open(os.path.join(self.artifacts, "qdxrel.log"), "wb")
        self.viewer = subprocess.Popen([self.qdxrel, "Vendas.KLV"], cwd=work, env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=self.viewer_log,
                                       stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def viewer_output(self):
        if self.viewer_log:
            self.viewer_log.flush()
        try:
            with open(os.path.join(self.artifacts, "qdxrel.log"), "rb") as log:
                return log.read().decode("utf-8", "replace").strip()
        except OSError:
            return ""

    def check_viewer_running(self):
        status = self.viewer.poll()
        check(status is None, f"qdxrel ended early with status {status}")

    def stop(self):
        for process in (self.viewer, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
        if self.viewer_log:
            self.viewer_log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    # X tools -----------------------------------------------------------------------------------

    def tool(self, command, env=None, timeout=10):
        result = subprocess.run(command, env=self.env if env is None else {**os.environ, **env},
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        check(result.returncode == 0,
              f"{' '.join(command)} failed ({result.returncode}): {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode("utf-8", "replace")

    def windows(self):
        """The mapped top-level windows: (id, name, override-redirect, (x, y, width, height))."""
        found = []
        for line in self.tool(["xwininfo", "-root", "-children"]).splitlines():
            match = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):', line)
            if not match:
                continue
            try:
                info = self.tool(["xwininfo", "-id", match.group(1)])
            except Failure:
                continue  # gone meanwhile
            if "Map State: IsViewable" not in info:
                continue
            geometry = tuple(int(re.search(pattern + r":\s+(-?\d+)", info).group(1))
                             for pattern in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            found.append((match.group(1), match.group(2) or "",
                          "Override Redirect State: yes" in info, geometry))
        return found

    def unexpected_windows(self):
        """Mapped windows a person would take for a new window: anything but the preview and the
        main window (tooltips and the short notes of the viewer are override-redirect)."""
        return [(wid, name) for wid, name, override, _ in self.windows()
                if not override and not name.startswith((REPORT_TITLE, MAIN_CAPTION))]

    def screenshot(self):
        path = os.path.join(self.root, "screen.xwd")
        self.tool(["xwd", "-root", "-silent", "-out", path])
        with open(path, "rb") as image:
            return Screenshot(image.read())

    # The checks --------------------------------------------------------------------------------

    def find_preview(self):
        def preview():
            self.check_viewer_running()
            for wid, name, override, geometry in self.windows():
                if not override and name.startswith(REPORT_TITLE):
                    return wid, name, geometry
            return None

        found = wait_for(preview, 30, 0.2)
        check(found, f"no preview window titled {REPORT_TITLE!r} within 30 s; windows: {self.windows()}")
        return found

    def check_page(self, wid, geometry):
        state = {}

        def drawn():
            # Drawn, and the same on two screenshots in a row: the window has settled.
            self.check_viewer_running()
            shot = self.screenshot()
            page = analyse_page(shot, geometry)
            settled = page is not None and page == state.get("page")
            state.update(shot=shot, page=page)
            return settled and page["dark_pixels"] >= 500 and page["text_rows"] >= 8

        wait_for(drawn, 20, 0.3)
        shot, page = state["shot"], state["page"]
        shot.write_png(os.path.join(self.artifacts, "preview.png"))
        check(page is not None, "no white page in the preview's page area (see preview.png)")
        print(f"preview window {geometry[2]}x{geometry[3]}+{geometry[0]}+{geometry[1]}; page: {page}")
        self.faults.expect(page["white_share"] >= 0.5, f"the page is mostly not white: {page}")
        self.faults.expect(page["dark_pixels"] >= 500 and page["text_rows"] >= 8,
                           f"the page shows too little text: {page} (see preview.png)")
        # At page width the page fills the window but for 60 pixels, 20 of them on its left.
        expected = geometry[2] - 60
        self.faults.expect(abs(page["width"] - expected) <= 3,
                           f"page is {page['width']} pixels wide, not page width ({expected}): {page}")
        self.faults.expect(PAGE_MARGIN <= page["left"] <= PAGE_MARGIN + 6,
                           f"page does not start 20 pixels in: {page}")
        self.faults.expect(TOOLBAR_HEIGHT + PAGE_MARGIN <= page["top"] <= TOOLBAR_HEIGHT + PAGE_MARGIN + 6,
                           f"page does not start 20 pixels below the toolbar: {page}")
        shadow = page["shadow"]
        self.faults.expect(shadow["depth"] >= 6 and shadow["black"] == 0,
                           f"no soft shadow along the page's right edge: {page}")
        self.faults.expect(shadow["ground"] < 250, f"the page lies on a white ground: {page}")
        self.faults.expect(page["toolbar_dark"] >= 100, f"the toolbar looks empty: {page}")
        # The main window stays behind the preview: where it lies over the page, the page shows.
        for _, name, override, (mx, my, mw, mh) in self.windows():
            if override or not name.startswith(MAIN_CAPTION):
                continue
            x0, x1 = max(mx, geometry[0] + page["left"]), min(mx + mw, geometry[0] + page["left"] + page["width"])
            y0, y1 = max(my, geometry[1] + page["top"]), min(my + mh, geometry[1] + page["top"] + page["height"])
            if x1 - x0 >= 20 and y1 - y0 >= 20:
                white = shot.flags(lambda v: v >= 250)
                share = sum(white[y * shot.width + x0:y * shot.width + x1].count(1)
                            for y in range(y0, y1)) / ((x1 - x0) * (y1 - y0))
                self.faults.expect(share >= 0.2, f"the main window {name!r} is in front of the page")

    def export_rtf(self, wid):
        # The viewer's own folder inside the private one holds it.
        private = os.path.join(self.env["TMPDIR"], f"qdxrel-{os.geteuid()}")
        pattern = os.path.join(private, f"run-{self.viewer.pid}-*", "QDXRTF.RTF")
        check(not glob.glob(pattern), "QDXRTF.RTF exists before Ctrl+R")
        self.tool(["xdotool", "windowfocus", "--sync", wid])
        self.tool(["xdotool", "key", "--clearmodifiers", "ctrl+r"])
        appeared = wait_for(lambda: self.check_viewer_running() or glob.glob(pattern), 15)
        check(appeared, f"no {pattern} within 15 s of Ctrl+R")
        rtf = glob.glob(pattern)[0]
        folder = os.path.dirname(rtf)
        check(os.stat(private).st_mode & 0o777 == 0o700, f"{private} is not private (mode 0700)")
        check(os.stat(folder).st_mode & 0o777 == 0o700, f"{folder} is not private (mode 0700)")
        with open(rtf, "rb") as exported:
            content = exported.read()
        shutil.copy(rtf, os.path.join(self.artifacts, "QDXRTF.RTF"))
        check(content.startswith(b"{\\rtf1"), f"QDXRTF.RTF does not start with {{\\rtf1: {content[:40]!r}")
        for text in (b"Vendas por Cliente", b"Porto Alegre - RS", b"10.707,58"):
            check(text in content, f"QDXRTF.RTF lacks the report's text {text!r}")
        check(content.rstrip().endswith(b"}"), "QDXRTF.RTF does not end with a closing brace")

    def close_with_button(self, wid):
        self.check_viewer_running()
        unexpected = self.unexpected_windows()
        check(not unexpected, f"windows besides the preview and the main window: {unexpected}")
        x, y = CLOSE_BUTTON_CENTRE
        self.tool(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"])
        seen = []

        def ended():
            if self.viewer.poll() is not None:
                return True
            try:
                seen.extend(w for w in self.unexpected_windows() if w not in seen)
            except (Failure, subprocess.TimeoutExpired):
                pass
            return False

        finished = wait_for(ended, 15, 0.1)
        if not finished:
            self.screenshot().write_png(os.path.join(self.artifacts, "not-closed.png"))
        check(finished, f"qdxrel still runs 15 s after the Fechar button was clicked; windows: {self.windows()}")
        check(not seen, f"windows appeared while the viewer closed: {seen}")
        check(self.viewer.returncode == 0, f"qdxrel ended with status {self.viewer.returncode}")

    def run(self):
        self.start_xvfb()
        print(f"Xvfb on display {self.display}")
        self.start_viewer()
        wid, name, geometry = self.find_preview()
        self.faults.expect(name == REPORT_TITLE,
                           f"preview window is titled {name!r}, not the report's title {REPORT_TITLE!r}")
        self.check_page(wid, geometry)
        self.export_rtf(wid)
        self.close_with_button(wid)
        check(not self.faults.found, f"{len(self.faults.found)} fault(s): " + "; ".join(self.faults.found))


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    qdxrel, source_dir, artifacts = (os.path.abspath(arg) for arg in sys.argv[1:])
    missing = [f"{tool} (package {package})" for tool, package in TOOLS.items() if not shutil.which(tool)]
    if missing:
        print("SKIP: missing " + ", ".join(missing) + "; scripts/bootstrap installs them")
        return SKIP
    os.makedirs(artifacts, exist_ok=True)
    for old in os.listdir(artifacts):
        os.remove(os.path.join(artifacts, old))

    session = Session(qdxrel, source_dir, artifacts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        session.run()
        print("passed: preview shown at page width, Ctrl+R wrote QDXRTF.RTF, Fechar ended the viewer")
        return 0
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}")
        output = session.viewer_output()
        if output:
            print("qdxrel output:\n" + output)
        return 1
    finally:
        session.stop()
        print(f"artifacts in {artifacts}")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The viewer's desktop conventions on a real X server.

    viewer_conventions.py QDXREL SOURCE_DIR ARTIFACT_DIR

On a private Xvfb: a missing report shows its message and the viewer ends with a non-zero
status; a document cut short shows one message and ends with status 1; a failed Ctrl+O keeps the
report shown and the viewer running; after the self-install xdg-open starts the viewer; the about box (Ctrl+Alt+Shift+V) closes with Enter and the viewer runs on; End shows
another page and Home page 1 again; a report closed on its last page (Ctrl+W) reopens there;
with a dark desktop the chrome turns dark while the page stays white (screenshot
dark-preview.png, at page width). Screenshots and output are left in ARTIFACT_DIR.

Exit status: 0 passed, 1 failed, 77 skipped (no X server or X tools on this machine).
"""

import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no caches in the source tree
from viewer_session import (  # noqa: E402
    REPORT_TITLE, SKIP, TOOLS, Failure, Session, analyse_page, check, die_with_parent, wait_for)

APP_TITLE = "QDXREL - Visualizador de Relatório QDX"


class Conventions(Session):
    def __init__(self, qdxrel, source_dir, artifacts):
        super().__init__(qdxrel, source_dir, artifacts)
        self.work = None
        self.runs = 0

    def launch(self, report, extra_env=None):
        """Starts qdxrel on report (a name in the work folder) with the session's home."""
        if self.work is None:
            self.work = os.path.join(self.root, "work")
            os.makedirs(self.work)
            shutil.copy(os.path.join(self.source_dir, "examples", "Vendas.KLV"), self.work)
        if self.viewer_log:
            self.viewer_log.close()
        self.runs += 1
        self.viewer_log = open(os.path.join(self.artifacts, f"qdxrel-{self.runs}.log"), "wb")
        env = dict(self.env, **(extra_env or {}))
        self.viewer = subprocess.Popen([self.qdxrel] + ([report] if report else []), cwd=self.work, env=env,
                                       stdin=subprocess.DEVNULL, stdout=self.viewer_log,
                                       stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def window_named(self, prefix):
        for wid, name, override, geometry in self.windows():
            if not override and name.startswith(prefix):
                return wid, geometry
        return None

    def key(self, wid, keys):
        self.tool(["xdotool", "windowfocus", "--sync", wid])
        self.tool(["xdotool", "key", "--clearmodifiers", keys])

    def wait_exit(self, seconds=15):
        ended = wait_for(lambda: self.viewer.poll() is not None, seconds)
        check(ended, f"qdxrel still runs {seconds} s later; windows: {self.windows()}")
        return self.viewer.returncode

    def page_picture(self, geometry):
        """A digest of the page area once two screenshots in a row agree, and the page's analysis."""
        state = {}

        def settled():
            self.check_viewer_running()
            shot = self.screenshot()
            x, y, w, h = geometry
            rows = b"".join(shot.red[(y + row) * shot.width + x:(y + row) * shot.width + x + w]
                            for row in range(40, h, 3))
            digest = hashlib.sha1(rows).hexdigest()
            same = digest == state.get("digest")
            state.update(digest=digest, shot=shot)
            return same and analyse_page(shot, geometry) is not None

        check(wait_for(settled, 20, 0.3), "the page area did not settle within 20 s")
        return state["digest"], state["shot"]

    # The checks --------------------------------------------------------------------------------

    def missing_file_fails(self):
        self.launch("Nenhum.KLV")
        box = wait_for(lambda: self.viewer.poll() is None and self.window_named("Aviso"), 20, 0.2)
        check(box, f"no 'Aviso' box for a missing report; windows: {self.windows()}")
        self.key(box[0], "Return")
        status = self.wait_exit()
        check(status != 0, "qdxrel ended with status 0 after 'Arquivo não encontrado'")
        print(f"missing report: message shown, exit status {status}")

    def cut_short_fails_once(self):
        # A document whose page index ends early: its one message, then status 1 and no preview.
        with open(os.path.join(self.source_dir, "examples", "Vendas.qdx"), "rb") as sample:
            whole = sample.read()
        with open(os.path.join(self.work, "Cortado.qdx"), "wb") as cut:
            cut.write(whole[:whole.index(b"Paginas\r\n") + 9])
        self.launch("Cortado.qdx")
        box = wait_for(lambda: self.viewer.poll() is None and self.window_named("Erro"), 20, 0.2)
        check(box, f"no 'Erro' box for a document cut short; windows: {self.windows()}")
        check(not self.window_named(REPORT_TITLE) and not self.window_named("Relat"),
              f"a preview is shown behind the message: {self.windows()}")
        self.key(box[0], "Return")
        status = self.wait_exit()
        check(status == 1, f"qdxrel ended with status {status} after the document cut short")
        print("document cut short: one message, exit status 1")

    def failed_open_keeps_the_report(self, wid, geometry):
        # Ctrl+O on a file that is no report: the message, then the same report and a running viewer.
        before, _ = self.page_picture(geometry)
        with open(os.path.join(self.work, "Danificado.KLV"), "wb") as damaged:
            damaged.write(b"PK\x03\x04 no report")
        self.key(wid, "ctrl+o")
        dialog = wait_for(lambda: self.window_named("Abrir") or self.window_named("Open"), 15, 0.2)
        check(dialog, f"no open dialog after Ctrl+O; windows: {self.windows()}")
        self.tool(["xdotool", "windowfocus", "--sync", dialog[0]])
        time.sleep(0.5)
        self.tool(["xdotool", "type", "--delay", "20", os.path.join(self.work, "Danificado.KLV")])
        self.tool(["xdotool", "key", "Return"])
        box = wait_for(lambda: self.window_named("Erro"), 15, 0.2)
        check(box, f"no 'Erro' box for a damaged file opened with Ctrl+O; windows: {self.windows()}")
        self.key(box[0], "Return")
        check(wait_for(lambda: not self.window_named("Erro"), 10, 0.2), "the 'Erro' box is still there")
        time.sleep(1.5)
        self.check_viewer_running()
        again = self.find_preview()
        after, _ = self.page_picture(again[2])
        check(after == before, "the report shown changed after a failed Ctrl+O")
        print("failed Ctrl+O: message shown, the report stays, the viewer runs on")
        return again

    def xdg_open_after_self_install(self):
        # Started without a report the viewer installs itself; xdg-open, in the generic mode of a
        # desktop without its own opener, then starts that copy on an archive.
        copy = os.path.join(self.root, "bin", "qdxrel")
        os.makedirs(os.path.dirname(copy))
        shutil.copy(self.qdxrel, copy)
        viewer, self.qdxrel = self.qdxrel, copy
        self.launch(None)
        self.qdxrel = viewer
        box = wait_for(lambda: self.viewer.poll() is None and self.window_named("Aviso"), 20, 0.2)
        check(box, f"no installation message; windows: {self.windows()}")
        self.key(box[0], "Return")
        dialog = wait_for(lambda: self.window_named("Abrir") or self.window_named("Open"), 15, 0.2)
        check(dialog, f"no open dialog after the installation; windows: {self.windows()}")
        self.key(dialog[0], "Escape")
        check(self.wait_exit() == 0, "the cancelled open dialog did not end the viewer cleanly")
        env = {k: v for k, v in self.env.items() if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION")}
        opener = subprocess.Popen(["xdg-open", "Vendas.KLV"], cwd=self.work, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        started = wait_for(lambda: self.window_named(REPORT_TITLE), 30, 0.2)
        if started:
            self.key(started[0], "ctrl+q")
        else:
            opener.kill()
        # In its generic mode xdg-open waits for the program it started.
        output = opener.communicate(timeout=15)[0].decode(errors="replace")
        check(started, f"xdg-open started no viewer: {output.strip()}")
        check(opener.returncode == 0, f"xdg-open ended with status {opener.returncode}: {output.strip()}")
        print("xdg-open starts the viewer the self-install put in place")

    def about_box_closes_once(self, wid):
        self.key(wid, "ctrl+alt+shift+v")
        box = wait_for(lambda: self.window_named(APP_TITLE), 10, 0.2)
        check(box, f"no about box after Ctrl+Alt+Shift+V; windows: {self.windows()}")
        self.key(box[0], "Return")
        gone = wait_for(lambda: not self.window_named(APP_TITLE), 10, 0.2)
        check(gone, "the about box is still there after Enter")
        time.sleep(1.5)
        self.check_viewer_running()
        check(not self.window_named(APP_TITLE), "the about box came back after Enter")
        print("about box: closed with Enter, once")

    def end_and_home(self, wid, geometry):
        first, _ = self.page_picture(geometry)
        self.key(wid, "End")
        last = wait_for(lambda: (lambda d: d != first and d)(self.page_picture(geometry)[0]), 15, 0.2)
        check(last, "End did not show another page")
        self.key(wid, "Home")
        back = wait_for(lambda: self.page_picture(geometry)[0] == first, 15, 0.2)
        check(back, "Home did not show page 1 again")
        print("End shows another page, Home page 1")
        return first, last

    def reopens_on_last_page(self, wid, geometry, last):
        self.key(wid, "End")
        check(wait_for(lambda: self.page_picture(geometry)[0] == last, 15, 0.2), "End did not show the last page")
        self.key(wid, "ctrl+w")
        status = self.wait_exit()
        check(status == 0, f"qdxrel ended with status {status} after Ctrl+W")
        state = os.path.join(self.env["HOME"], ".local", "state", "qdxrel")
        check(os.path.isdir(state), f"no state folder {state}")

        self.launch("Vendas.KLV")
        wid, _, geometry = self.find_preview()
        again, _ = self.page_picture(geometry)
        check(again == last, "the report reopened elsewhere than on the last page it was closed on")
        print("reopened on the last page")
        self.key(wid, "Escape")
        check(self.wait_exit() == 0, "Esc did not end the viewer cleanly")

    def dark_desktop(self):
        self.launch("Vendas.KLV", {"GTK_THEME": "Adwaita:dark"})
        wid, _, geometry = self.find_preview()
        self.key(wid, "Home")
        _, shot = self.page_picture(geometry)
        shot.write_png(os.path.join(self.artifacts, "dark-preview.png"))
        page = analyse_page(shot, geometry)
        print(f"dark desktop: page {page}")
        self.faults.expect(page and page["white_share"] >= 0.5, f"the page is not white in the dark palette: {page}")
        self.faults.expect(page and abs(page["width"] - (geometry[2] - 60)) <= 3,
                           f"the page is not at page width: {page}")
        x, y, w, _ = geometry
        toolbar = [shot.red[(y + 26) * shot.width + x + i] for i in range(w // 2, w - 4)]
        self.faults.expect(sum(toolbar) / len(toolbar) < 100, "the toolbar is not dark in the dark palette")
        if page:
            ground = shot.red[(y + page["top"] + 40) * shot.width + x + 4]
            self.faults.expect(ground < 100, f"the ground around the page is not dark: {ground}")
        self.key(wid, "ctrl+q")
        check(self.wait_exit() == 0, "Ctrl+Q did not end the viewer cleanly")

    def run(self):
        self.start_xvfb()
        print(f"Xvfb on display {self.display}")
        self.missing_file_fails()
        self.cut_short_fails_once()
        self.launch("Vendas.KLV")
        wid, _, geometry = self.find_preview()
        wid, _, geometry = self.failed_open_keeps_the_report(wid, geometry)
        self.about_box_closes_once(wid)
        _, last = self.end_and_home(wid, geometry)
        self.reopens_on_last_page(wid, geometry, last)
        self.dark_desktop()
        self.xdg_open_after_self_install()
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

    session = Conventions(qdxrel, source_dir, artifacts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        session.run()
        print("passed: missing report fails, cut short fails once, failed Ctrl+O keeps the report, xdg-open, about box once, End/Home, reopened on its page, dark desktop")
        return 0
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        session.stop()
        print(f"artifacts in {artifacts}")


if __name__ == "__main__":
    sys.exit(main())

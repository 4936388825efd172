#!/usr/bin/env python3
"""Makes the Debian package of the build (cpack -G DEB, as the README says), checks it with lintian
and dpkg, unpacks it into a scratch root with dpkg -x and runs the unpacked programs on the sample.

    check_package.py --build BUILD_DIR --source SOURCE_DIR --work WORK_DIR
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

ARGS = None
DEB = None
ROOT = None


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kwargs)


class DebianPackage(unittest.TestCase):
    def test_holds_everything_an_installation_does(self):
        # Lines of tar's listing: mode, owner, size, date, time, name (and "-> target" for a link).
        lines = run(["dpkg-deb", "--contents", str(DEB)]).stdout.splitlines()
        names = {line.split()[5].lstrip(".") for line in lines if line.strip()}
        for path in ("/usr/bin/qdx", "/usr/bin/qdxrel", "/usr/lib/qdxrel/qdx-drawing.so", "/usr/lib/libqdxrel.so.2", "/usr/include/qdxrel/TQDXPrintPlug.h",
                     "/usr/share/doc/qdxrel/reference/index.html",
                     "/usr/share/man/man1/qdx.1.gz", "/usr/share/man/man1/qdxrel.1.gz",
                     "/usr/share/bash-completion/completions/qdx", "/usr/share/applications/qdxrel.desktop",
                     "/usr/share/mime/packages/qdxrel.xml", "/usr/share/icons/hicolor/48x48/apps/qdxrel.png",
                     "/usr/share/thumbnailers/qdxrel.thumbnailer",
                     "/usr/share/metainfo/org.qdxrel.qdxrel.metainfo.xml",
                     "/usr/share/doc/qdxrel/copyright", "/usr/share/doc/qdxrel/changelog.gz"):
            self.assertIn(path, names)
        # Nothing of the build machine's folders came along.
        self.assertEqual([n for n in names if not n.startswith("/usr/")], [])

    def test_dependencies_come_from_the_libraries_linked(self):
        depends = run(["dpkg-deb", "--field", str(DEB), "Depends"]).stdout
        for package in ("libc6", "libqt6core6", "libqt6widgets6", "zlib1g"):
            self.assertRegex(depends, r"(^|, )" + package + r" \(>= ", depends)
        # libcups is loaded when a printer is asked for, not linked.
        self.assertNotIn("libcups", depends)

    def test_lintian_finds_no_error(self):
        checked = subprocess.run(["lintian", "--tag-display-limit", "0", str(DEB)], capture_output=True, text=True)
        errors = [line for line in checked.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], checked.stdout + checked.stderr)

    def test_unpacked_programs_run_on_the_sample(self):
        env = dict(os.environ, LD_LIBRARY_PATH=str(ROOT / "usr/lib"), QT_QPA_PLATFORM="offscreen",
                   HOME=str(Path(ARGS.work) / "home"))
        info = run([str(ROOT / "usr/bin/qdx"), "info", str(Path(ARGS.source) / "examples/Vendas.KLV")], env=env).stdout
        self.assertIn("pages: ", info)
        # The commands that draw run in the drawing part, which the unpacked qdx finds beside it.
        text = run([str(ROOT / "usr/bin/qdx"), "text", str(Path(ARGS.source) / "examples/Vendas.KLV"), "--page", "1"],
                   env=env).stdout
        self.assertIn("Vendas", text)
        version = run([str(ROOT / "usr/bin/qdxrel"), "--version"], env=env).stdout
        self.assertRegex(version, r"^qdxrel \(QDXRel\) \d+\.\d+\.\d+\n$")
        entry = (ROOT / "usr/share/applications/qdxrel.desktop").read_text()
        self.assertIn("\nExec=/usr/bin/qdxrel %f\n", entry)


def main():
    global ARGS, DEB, ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    work = Path(ARGS.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
    made = subprocess.run(["cpack", "-G", "DEB", "-B", str(work / "package"),
                           "--config", str(Path(ARGS.build) / "CPackConfig.cmake")],
                          capture_output=True, text=True, env=env, cwd=ARGS.build)
    if made.returncode != 0:
        sys.exit("cpack -G DEB failed:\n" + made.stdout + made.stderr)
    debs = sorted((work / "package").glob("qdxrel_*.deb"))
    if len(debs) != 1:
        sys.exit("expected one package, found %s" % debs)
    DEB = debs[0]
    ROOT = work / "root"
    run(["dpkg-deb", "-x", str(DEB), str(ROOT)])
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

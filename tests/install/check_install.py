#!/usr/bin/env python3
"""Installs the build into a private prefix and checks the installed tree: the programs, the
manual pages, the shell completion, the desktop entry, the MIME package and the icons."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

ARGS = None
PREFIX = None


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kwargs)


def qdx(*args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return run([str(PREFIX / "bin" / "qdx"), *args], env=env).stdout


def help_commands():
    """The command names the general help lists."""
    text = qdx("help")
    block = text.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in block.splitlines()]


class InstalledTree(unittest.TestCase):
    def test_programs_run_from_the_prefix(self):
        for program in ("qdx", "qdxrel"):
            path = PREFIX / "bin" / program
            self.assertTrue(os.access(path, os.X_OK), path)
        self.assertRegex(qdx("--version"), r"^qdx \(QDXRel\) \d+\.\d+\.\d+\n$")

    def test_release_installs_carry_no_debug_information(self):
        if ARGS.build_type not in ("Release", "MinSizeRel"):
            self.skipTest("a " + (ARGS.build_type or "plain") + " build keeps its debug information")
        for program in ("qdx", "qdxrel"):
            sections = run(["readelf", "-S", "-W", str(PREFIX / "bin" / program)]).stdout
            self.assertNotIn(".debug_info", sections, program)

    def test_manual_pages_render_cleanly_and_name_every_command(self):
        for page in ("qdx.1", "qdxrel.1"):
            path = PREFIX / "share/man/man1" / page
            self.assertTrue(path.is_file(), path)
            checked = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", str(path)],
                                     capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
            self.assertEqual(checked.returncode, 0, checked.stderr)
            self.assertEqual(checked.stderr, "", page)
        source = (PREFIX / "share/man/man1/qdx.1").read_text()
        self.assertIn(qdx("--version").split()[-1], source)
        for command in help_commands():
            self.assertRegex(source, r'\n\.BI? "?' + command + r'\b', command)

    def complete(self, *words):
        """The completions bash offers for the last of words."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qdx; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        completion = PREFIX / "share/bash-completion/completions/qdx"
        env = dict(os.environ, PATH=str(PREFIX / "bin") + os.pathsep + os.environ["PATH"])
        out = run(["bash", "--norc", "-c", script, "bash", str(completion), "qdx", *words], cwd=ARGS.work,
                  env=env).stdout
        return [line for line in out.splitlines() if line]

    def test_completion_offers_the_commands_options_and_formats(self):
        self.assertEqual(sorted(self.complete("")), sorted(help_commands() + ["help"]))
        self.assertEqual(self.complete("--quiet", "ex"), ["extract", "export"])
        self.assertEqual(self.complete("help", "p"), ["print", "pack"])
        export_help = qdx("export", "--help")
        formats = re.search(r"--format (\S+)", export_help).group(1).split("|")
        self.assertEqual(self.complete("export", "a.qdx", "--format", ""), formats)
        options = set(re.findall(r"(--[a-z-]+|-o)\b", export_help))
        self.assertEqual(set(self.complete("export", "a.qdx", "-")), options | {"-o"})
        self.assertIn("--password", self.complete("pack", "out.KLV", "--pass"))
        self.assertEqual(self.complete("dump", "a.qdx", "--page", ""), [])
        (Path(ARGS.work) / "Vendas.KLV").write_bytes(b"")
        (Path(ARGS.work) / "notas.txt").write_bytes(b"")
        self.assertEqual(self.complete("info", "Ven"), ["Vendas.KLV"])
        self.assertEqual(self.complete("info", "nota"), [])

    def test_desktop_entry_is_shown_in_the_menus(self):
        entry = PREFIX / "share/applications/qdxrel.desktop"
        text = entry.read_text()
        self.assertIn("\nCategories=Office;Viewer;\n", text)
        self.assertNotIn("NoDisplay", text)
        self.assertIn("\nMimeType=application/x-qdxrel-klv;application/x-qdxrel-qdx;\n", text)
        checked = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_documents_are_known_by_their_content(self):
        mime = PREFIX / "share/mime"
        self.assertTrue((mime / "packages/qdxrel.xml").is_file())
        # The installation refreshed the database of its prefix.
        magic = (mime / "magic").read_bytes()
        rule = re.search(rb"\[\d+:application/x-qdxrel-qdx\]\n>0=\x00\x09QDXPrint\xa0\n", magic)
        self.assertIsNotNone(rule, magic)
        # The rule matches what the program writes, and archives have none.
        sample = (Path(ARGS.source) / "examples/Vendas.qdx").read_bytes()
        self.assertTrue(sample.startswith(b"QDXPrint\xa0"))
        self.assertNotIn(b"x-qdxrel-klv", magic)
        globs = (mime / "globs2").read_text()
        self.assertIn(":application/x-qdxrel-klv:*.klv", globs)

    def test_thumbnailer_runs_the_installed_qdx_for_both_types(self):
        entry = (PREFIX / "share/thumbnailers/qdxrel.thumbnailer").read_text()
        self.assertTrue(entry.startswith("[Thumbnailer Entry]\n"), entry)
        self.assertIn("\nTryExec=qdx\n", entry)
        self.assertIn("\nExec=qdx thumbnail %i %o %s\n", entry)
        self.assertIn("\nMimeType=application/x-qdxrel-klv;application/x-qdxrel-qdx;\n", entry)
        self.assertTrue((PREFIX / "bin/qdx").is_file())

    def test_icons_in_the_hicolor_theme(self):
        icons = PREFIX / "share/icons/hicolor"
        for name in ("qdxrel", "application-x-qdxrel-klv", "application-x-qdxrel-qdx"):
            self.assertTrue(list(icons.glob("*/*/" + name + ".png")), name)


def main():
    global ARGS, PREFIX
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--build-type", default="")
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    work = Path(ARGS.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    PREFIX = work / "prefix"
    env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
    installed = subprocess.run(["cmake", "--install", ARGS.build, "--prefix", str(PREFIX)],
                               capture_output=True, text=True, env=env)
    if installed.returncode != 0:
        sys.exit("cmake --install failed:\n" + installed.stdout + installed.stderr)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

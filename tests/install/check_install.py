#!/usr/bin/env python3
"""Installs the build into a private prefix and checks the installed tree: the programs, the
manual pages, the shell completion, the desktop entry, the MIME package and the icons; the
library for host programs, with the example host built out of tree both ways; and the README's
batch conversion, run in parallel."""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

ARGS = None
PREFIX = None


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kwargs)


def qdx(*args, lang="C.UTF-8"):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG=lang)
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    return run([str(PREFIX / "bin" / "qdx"), *args], env=env).stdout


# The libraries of windows and their print dialogs, which no program without a window loads.
WIDGET_LIBRARIES = ("libQt6Widgets", "libQt6PrintSupport")


def loaded_widget_libraries(binary, env=None):
    """The widget libraries among those the dynamic loader brings in for binary."""
    loaded = run(["ldd", str(binary)], env=env).stdout
    return [line.split()[0] for line in loaded.splitlines() if line.split() and line.split()[0].startswith(WIDGET_LIBRARIES)]


def headless_build_programs():
    """The build's programs without windows: the example report writer, benchmarks and fuzz targets
    (but the one of bench/app, which measures Qt Widgets itself)."""
    build = Path(ARGS.build)
    programs = [build / "examples/make_vendas"]
    for folder in ("bench", "fuzz"):
        for path in sorted((build / folder).rglob("*")) if (build / folder).is_dir() else []:
            if "CMakeFiles" in path.parts or not path.is_file() or not os.access(path, os.X_OK):
                continue
            if path.parent == build / "bench/app":
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    programs.append(path)
    return programs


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
        # A release build has none to install; any other build leaves it out with --strip.
        prefix = PREFIX
        if ARGS.build_type not in ("Release", "MinSizeRel"):
            prefix = Path(ARGS.work) / "stripped"
            run(["cmake", "--install", ARGS.build, "--prefix", str(prefix), "--strip"],
                env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
        for binary in ("bin/qdx", "bin/qdxrel", "lib/libqdxrel.so"):
            sections = run(["readelf", "-S", "-W", str(prefix / binary)]).stdout
            self.assertNotIn(".debug_info", sections, binary)

    def test_programs_without_windows_load_no_widget_libraries(self):
        env = dict(os.environ, LD_LIBRARY_PATH=str(PREFIX / "lib"))
        for binary in (PREFIX / "bin/qdx", PREFIX / "lib/libqdxrel.so", *headless_build_programs()):
            self.assertEqual(loaded_widget_libraries(binary, env), [], binary)
        # The viewer does load them: the check sees what it looks for.
        self.assertNotEqual(loaded_widget_libraries(PREFIX / "bin/qdxrel", env), [])

    def test_libcups_is_loaded_only_once_a_scheduler_is_asked(self):
        env = dict(os.environ, LD_LIBRARY_PATH=str(PREFIX / "lib"))
        for binary in (PREFIX / "bin/qdx", PREFIX / "bin/qdxrel", PREFIX / "lib/libqdxrel.so",
                       PREFIX / "lib/qdxrel/qdx-drawing.so"):
            loaded = run(["ldd", str(binary)], env=env).stdout
            self.assertNotIn("libcups", loaded, binary)
        # Named, a scheduler is asked by a print (none answers here) and the installed qdx finds
        # libcups then; an export does not ask it.
        work = Path(ARGS.work) / "cups-on-demand"
        work.mkdir(parents=True, exist_ok=True)
        env = dict(env, QT_QPA_PLATFORM="offscreen", LD_DEBUG="files",
                   CUPS_SERVER=str(work / "no-scheduler.sock"))
        sample = str(Path(ARGS.source) / "examples/Vendas.qdx")
        loaded = r"file=libcups\.so\.2 \[0\];\s+dynamically loaded by"
        done = subprocess.run([str(PREFIX / "bin/qdx"), "print", sample, "--printer", "Nenhuma"], env=env,
                              capture_output=True, text=True)
        self.assertIn("qdx: Impossível inicializar impressora", done.stderr)
        self.assertRegex(done.stderr, loaded)
        done = run([str(PREFIX / "bin/qdx"), "export", sample, "--format", "png", "--dpi", "10", "-o",
                    str(work / "page.png")], env=env)
        self.assertTrue((work / "page-1.png").exists(), done.stderr[-2000:])
        self.assertNotRegex(done.stderr, loaded)

    def test_compiled_in_pictures_load_no_image_format_plugin(self):
        # The sample draws report bitmaps; Qt's PNG reader needs none of the plugins.
        work = Path(ARGS.work) / "pictures"
        work.mkdir(parents=True, exist_ok=True)
        env = dict(os.environ, LD_LIBRARY_PATH=str(PREFIX / "lib"), QT_QPA_PLATFORM="offscreen", LD_DEBUG="files")
        done = run([str(PREFIX / "bin/qdx"), "export", str(Path(ARGS.source) / "examples/Vendas.qdx"),
                    "--format", "png", "--dpi", "10", "-o", str(work / "page.png")], env=env)
        self.assertRegex(done.stderr, r"file=\S*/platforms/libqoffscreen\.so \[0\];\s+dynamically loaded by")
        self.assertNotIn("/imageformats/", done.stderr)

    def test_manual_pages_render_cleanly_and_name_every_command(self):
        for page in ("man1/qdx.1", "man1/qdxrel.1", "pt_BR/man1/qdx.1"):
            path = PREFIX / "share/man" / page
            self.assertTrue(path.is_file(), path)
            checked = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", str(path)],
                                     capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
            self.assertEqual(checked.returncode, 0, checked.stderr)
            self.assertEqual(checked.stderr, "", page)
        for page in ("man1/qdx.1", "pt_BR/man1/qdx.1"):
            source = (PREFIX / "share/man" / page).read_text()
            self.assertIn(qdx("--version").split()[-1], source)
            for command in help_commands():
                self.assertRegex(source, r'\n\.BI? "?' + command + r'\b', page + " " + command)

    def complete(self, *words, lang="C.UTF-8"):
        """The completions bash offers for the last of words, for a user of language lang."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qdx; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        completion = PREFIX / "share/bash-completion/completions/qdx"
        env = dict(os.environ, PATH=str(PREFIX / "bin") + os.pathsep + os.environ["PATH"], LANG=lang)
        for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            env.pop(name, None)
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
        self.assertEqual(self.complete("print", "a.qdx", "--format", ""), ["epson", "ibm"])
        options = set(re.findall(r"(--[a-z-]+|-o)\b", export_help))
        self.assertEqual(set(self.complete("export", "a.qdx", "-")), options | {"-o"})
        self.assertIn("--password", self.complete("pack", "out.KLV", "--pass"))
        self.assertEqual(self.complete("dump", "a.qdx", "--page", ""), [])
        (Path(ARGS.work) / "Vendas.KLV").write_bytes(b"")
        (Path(ARGS.work) / "notas.txt").write_bytes(b"")
        self.assertEqual(self.complete("info", "Ven"), ["Vendas.KLV"])
        self.assertEqual(self.complete("info", "nota"), [])

    def test_completion_works_in_portuguese_too(self):
        self.assertIn("Comandos:\n", qdx("help", lang="pt_BR.UTF-8"))
        for words in (("",), ("export", "a.qdx", "--format", ""), ("export", "a.qdx", "-"), ("help", "p")):
            self.assertEqual(self.complete(*words, lang="pt_BR.UTF-8"), self.complete(*words), words)
        self.assertNotEqual(self.complete(""), [])

    def test_desktop_entry_is_shown_in_the_menus(self):
        entry = PREFIX / "share/applications/qdxrel.desktop"
        text = entry.read_text()
        # The viewer of this prefix, named when it was installed; the prefix's desktop database
        # was refreshed.
        self.assertIn("\nExec=" + str(PREFIX / "bin/qdxrel") + " %f\n", text)
        self.assertIn("application/x-qdxrel-klv=qdxrel.desktop;",
                      (PREFIX / "share/applications/mimeinfo.cache").read_text())
        self.assertIn("\nCategories=Office;Viewer;\n", text)
        self.assertNotIn("NoDisplay", text)
        self.assertIn("\nMimeType=application/x-qdxrel-klv;application/x-qdxrel-qdx;\n", text)
        checked = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_every_prefix_runs_its_own_viewer(self):
        # A prefix that needs quoting, installed directly and staged under DESTDIR: the entry
        # names the prefix's viewer either way, never the staging folder nor the build's prefix.
        prefix = Path(ARGS.work) / "other prefix"
        stage = Path(ARGS.work) / "stage"
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        run(["cmake", "--install", ARGS.build, "--prefix", str(prefix)], env=env)
        run(["cmake", "--install", ARGS.build, "--prefix", "/opt/qdx rel"], env=dict(env, DESTDIR=str(stage)))
        for root, named in ((prefix, prefix), (Path(str(stage) + "/opt/qdx rel"), Path("/opt/qdx rel"))):
            text = (root / "share/applications/qdxrel.desktop").read_text()
            exec_line = re.search(r"\nExec=(.*)\n", text).group(1)
            self.assertEqual(exec_line, '"' + str(named / "bin/qdxrel") + '" %f')
        viewer = shlex.split(exec_line.replace(" %f", ""))[0]
        self.assertEqual(Path(viewer), Path("/opt/qdx rel/bin/qdxrel"))
        # The staged tree is not refreshed: packages do that through their own triggers.
        self.assertFalse((Path(str(stage) + "/opt/qdx rel") / "share/applications/mimeinfo.cache").exists())
        started = run([*shlex.split(re.search(r"\nExec=(.*)\n", (prefix / "share/applications/qdxrel.desktop")
                                                 .read_text()).group(1).replace(" %f", "")), "--version"])
        self.assertRegex(started.stdout, r"^qdxrel \(QDXRel\) \d+\.\d+\.\d+\n$")

    def test_viewer_options_need_no_display(self):
        # No display and a platform that needs one: a window would fail to start.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "xcb"
        viewer = str(PREFIX / "bin/qdxrel")
        version = run([viewer, "--version"], env=env).stdout
        self.assertEqual(version, "qdxrel (QDXRel) " + qdx("--version").split()[-1] + "\n")
        usage = run([viewer, "--help"], env=env).stdout
        self.assertTrue(usage.startswith("usage: qdxrel [REPORT]\n"), usage)
        self.assertEqual(run([viewer, "-h"], env=env).stdout, usage)

    def test_uninstall_takes_back_the_users_installation_only(self):
        home = Path(ARGS.work) / "uninstall-home"
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=str(home), QT_QPA_PLATFORM="xcb")
        env.pop("DISPLAY", None)
        ours = [home / ".local/bin/qdxrel", home / ".local/share/applications/qdxrel.desktop",
                home / ".local/share/icons/hicolor/48x48/apps/qdxrel.png"]
        theirs = [home / ".local/bin/outro", home / ".local/share/applications/outro.desktop"]
        for path in ours + theirs:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("x")
        done = run([str(PREFIX / "bin/qdxrel"), "--uninstall"], env=env)
        self.assertEqual(sorted(done.stdout.splitlines()), sorted("removed " + str(p) for p in ours))
        self.assertEqual([p for p in ours + theirs if p.exists()], theirs)
        again = run([str(PREFIX / "bin/qdxrel"), "--uninstall"], env=env)
        self.assertEqual(again.stdout, "qdxrel is not installed for this user\n")

    def test_manual_pages_name_every_option_of_the_help(self):
        def options(text):
            return set(re.findall(r"(?<![\w-])(-(?:-[a-z][a-z-]*|[a-z]))\b", text))
        viewer_help = run([str(PREFIX / "bin/qdxrel"), "--help"]).stdout
        viewer_page = (PREFIX / "share/man/man1/qdxrel.1").read_text().replace("\\-", "-")
        self.assertEqual(options(viewer_page.split(".SH OPTIONS", 1)[1].split(".SH ", 1)[0]),
                         options(viewer_help.split("Options:", 1)[1]))
        tool_help = qdx("--help") + "".join(qdx("help", c) for c in help_commands())
        tool_page = (PREFIX / "share/man/man1/qdx.1").read_text().replace("\\-", "-")
        long_options = lambda text: {o for o in options(text) if o.startswith("--")}
        self.assertEqual(long_options(tool_page), long_options(tool_help))

    def test_software_centres_find_the_viewer(self):
        metainfo = PREFIX / "share/metainfo/org.qdxrel.qdxrel.metainfo.xml"
        checked = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo)],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        text = metainfo.read_text()
        # It names the installed desktop entry, the programs and both report types, at this version.
        self.assertIn('<launchable type="desktop-id">qdxrel.desktop</launchable>', text)
        self.assertTrue((PREFIX / "share/applications/qdxrel.desktop").is_file())
        for provided in ("<binary>qdxrel</binary>", "<binary>qdx</binary>",
                         "<mediatype>application/x-qdxrel-klv</mediatype>",
                         "<mediatype>application/x-qdxrel-qdx</mediatype>"):
            self.assertIn(provided, text)
        self.assertIn('<release version="' + qdx("--version").split()[-1] + '"', text)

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

class HostProgram(unittest.TestCase):
    """The example host built out of tree against the installed package, both ways."""

    @classmethod
    def setUpClass(cls):
        cls.example = Path(ARGS.source) / "examples/host"
        cls.work = Path(ARGS.work) / "host"
        cls.work.mkdir(parents=True, exist_ok=True)

    def host_environment(self):
        # No display and no Qt platform named: the program must run headless all the same.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PKG_CONFIG_PATH")}
        env["HOME"] = str(self.work)
        env["LD_LIBRARY_PATH"] = str(PREFIX / "lib")
        return env

    def soname(self):
        dynamic = run(["readelf", "-d", str(PREFIX / "lib/libqdxrel.so")]).stdout
        return re.search(r"\(SONAME\).*\[(.+)\]", dynamic).group(1)

    def check_host(self, program):
        # Without an argument the host writes exemplo.qdx where it runs.
        folder = self.work / ("run-" + program.name)
        folder.mkdir(exist_ok=True)
        run([str(program)], env=self.host_environment(), cwd=folder)
        report = folder / "exemplo.qdx"
        self.assertIn("pages: 1\n", qdx("info", str(report)))
        text = qdx("text", str(report))
        for line in ("Relatório de ação", "Relatório de ação — € 1.234,56", "Página 1 de 1"):
            self.assertIn(line, text)
        items = [line.split("\t") for line in qdx("dump", str(report), "--page", "1").splitlines()]
        self.assertIn(["0", "10", "0"], [item[:3] for item in items if item[-1] == "Relatório de ação — € 1.234,56"])
        # The host links the one library and nothing of Qt itself.
        needed = re.findall(r"\(NEEDED\).*\[(.+)\]", run(["readelf", "-d", str(program)]).stdout)
        self.assertIn(self.soname(), needed)
        self.assertEqual([name for name in needed if "Qt" in name], [])
        self.assertEqual(loaded_widget_libraries(program, self.host_environment()), [])

    def test_the_library_exports_the_facade_alone(self):
        symbols = run(["nm", "-D", "-C", "--defined-only", str(PREFIX / "lib/libqdxrel.so")]).stdout.splitlines()
        names = [line.split(" ", 2)[2] for line in symbols if line.count(" ") >= 2]
        self.assertGreater(len(names), 0)
        self.assertEqual([n for n in names if "qdxrel::" not in n], [])
        self.assertLess(len(names), 300)

    def test_the_reference_is_installed(self):
        index = PREFIX / "share/doc/qdxrel/reference/index.html"
        self.assertTrue(index.is_file(), index)
        pages = " ".join(p.read_text(errors="replace") for p in index.parent.glob("*.html"))
        for word in ("WriteItem", "MargemCabecalho", "TextEncoding", "OnFooter", "millimetre"):
            self.assertIn(word, pages)

    def test_the_program_is_the_documented_one(self):
        source = (self.example / "host.cpp").read_text()
        readme = (Path(ARGS.source) / "README.md").read_text()
        self.assertIn(source, readme)
        self.assertIn("#include <qdxrel/TQDXPrintPlug.h>", source)

    def test_installed_headers_include_only_each_other(self):
        include = PREFIX / "include/qdxrel"
        self.assertTrue((include / "TQDXPrintPlug.h").is_file())
        for header in include.rglob("*.h"):
            for line in header.read_text().splitlines():
                if line.startswith("#include"):
                    self.assertRegex(line, r"^#include <", str(header))
                    target = re.match(r"#include <qdxrel/(.+)>", line)
                    if target:
                        self.assertTrue((include / target.group(1)).is_file(), line)

    def test_builds_with_cmake(self):
        build = self.work / "cmake"
        run(["cmake", "-S", str(self.example), "-B", str(build), "-G", "Ninja",
             "-DCMAKE_PREFIX_PATH=" + str(PREFIX), "-DCMAKE_CXX_COMPILER=" + ARGS.cxx,
             "-DCMAKE_CXX_FLAGS=" + ARGS.cxx_flags])
        run(["cmake", "--build", str(build)])
        self.check_host(build / "host")

    def test_builds_with_pkg_config(self):
        env = dict(os.environ, PKG_CONFIG_PATH=str(PREFIX / "lib/pkgconfig"))
        flags = run(["pkg-config", "--cflags", "--libs", "qdxrel"], env=env).stdout.split()
        version = run(["pkg-config", "--modversion", "qdxrel"], env=env).stdout.strip()
        self.assertEqual("libqdxrel.so." + version.split(".")[0], self.soname())
        program = self.work / "host-pkg-config"
        run([ARGS.cxx, *ARGS.cxx_flags.split(), "-std=c++20", str(self.example / "host.cpp"), "-o", str(program),
             *flags])
        self.check_host(program)


class BatchConversion(unittest.TestCase):
    """The README's batch line: many reports to PDF at once, each qdx process on its own."""

    def test_reports_convert_in_parallel(self):
        readme = (Path(ARGS.source) / "README.md").read_text()
        line = re.search(r"\n    (find reports .*\n.*xargs .*)\n", readme)
        self.assertIsNotNone(line, "the README's xargs line")
        work = Path(ARGS.work) / "batch"
        reports = work / "reports"
        reports.mkdir(parents=True)
        sample = Path(ARGS.source) / "examples/Vendas.KLV"
        for i in range(24):
            shutil.copy(sample, reports / f"r{i:02}.KLV")
        (work / "tmp").mkdir()
        env = dict(os.environ, PATH=str(PREFIX / "bin") + os.pathsep + os.environ["PATH"],
                   HOME=str(work), TMPDIR=str(work / "tmp"), QT_QPA_PLATFORM="offscreen")
        env.pop("QDXREL_PDF_OUTPUT", None)
        run(["sh", "-c", line.group(1).replace("\n", " ")], cwd=work, env=env)
        texts = set()
        for i in range(24):
            pdf = reports / f"r{i:02}.pdf"
            self.assertTrue(pdf.is_file(), pdf)
            texts.add(run(["pdftotext", str(pdf), "-"]).stdout)
        self.assertEqual(len(texts), 1)
        self.assertIn("Vendas", texts.pop())
        # Each process cleaned up its own folder of the archive it opened.
        self.assertEqual([p.name for p in (work / "tmp").glob("*/klv*")], [])


def main():
    global ARGS, PREFIX
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--build-type", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--cxx-flags", default="")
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

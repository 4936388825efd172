#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

usage: make_corpus.py [OUTDIR]   (default: the corpus folder beside this script)

Report documents are written from the document layout (header, page index, style table, item
lines; fields separated by character 160, lines ended by CR LF). Archives are built with the
archive fixture generator of the archive tests (tests/archive/make_fixtures.py), the same
byte-by-byte layout. Running the script again gives the same files.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written beside the fixture generator
sys.path.insert(0, os.path.join(HERE, "..", "tests", "archive"))
import make_fixtures as fx  # noqa: E402

SEP = b"\xa0"
CRLF = b"\r\n"

# Archive option bits the fuzz targets read from the first reserved trailer byte.
OPT_WITH_PATH, OPT_CHECK_CRC, OPT_KEEP_EXISTING, OPT_LIST_PATHS = 1, 2, 4, 8
ARCHIVE_NAME = b"Report.KLV"  # the name fuzz_load_archive gives its input
KEY = b"MRT5813"


def fields(*parts):
    return SEP.join(p if isinstance(p, bytes) else str(p).encode() for p in parts)


STYLE_ARIAL = fields("3", "Arial", "0", "0", "0", "400", "0", "16777215")
STYLE_BOLD = fields("4", "Arial", "2", "255", "5", "700", "12", "12632256")


def item(x, y, text, align=0, style=0, band=0):
    return fields(x, y, text, align, style, band)


def document(items, pages=("-1",), styles=(STYLE_ARIAL,), version="1", flag=b"y", title=b"Vendas",
             magic=b"QDXPrint", end=CRLF, writer=b"QDXRel"):
    if pages == ("-1",) and items:
        pages = (str(len(items) - 1),)
    lines = [fields(magic, writer, version, flag, title), b"Paginas", str(len(pages) - 1).encode()]
    lines += [p.encode() for p in pages]
    lines += [b"Estilos", str(len(styles) - 1).encode()] + list(styles) + [b"Itens"] + list(items)
    return end.join(lines) + end


def documents():
    tags = [
        item(0, 0, "@CABECALHO@005"), item(0, 0, "@SUPERIOR@015"), item(0, 0, "@INFERIOR@010"),
        item(0, 0, "@ESQUERDA@008"), item(0, 0, "@NAOIMPRIMIVEL@005"), item(0, 0, "@ORIENTACAO@001"),
        item(0, 0, "@RODAPE@003"), item(0, 0, "@FORMULARIO@A4"),
        item(10, 20, "Relatorio de vendas", 0), item(100, 20, "Total", 2, 1), item(50, 30, "Centro", 6),
        item(0, -2, "@LINE@190"), item(0, -2, "@LINE@000-05"), item(10, -2, "@LINE@050010"),
        item(10, -2, "@RECT@050020"), item(10, -1, "@RECT@190030@3"),
        item(0, -2, "@ZEBR@02180Linha um"), item(0, -2, "@ZEBR@01100Linha dois"), item(0, -2, "@ZEBR@09100"),
        item(10, -2, "@BMP@LOGO"), item(10, -2, "@BMP@LOGO@050025"), item(10, 40, "@BMP@^GNRE1.bmp"),
        item(0, 0, "@BMP@C:\\dir\\^BARRA@010010"), item(0, 0, "@BMP@SEMNOME"),
        item(0, 12, "@GOTOY@"), item(0, 5, "@DESLOCAY@"), item(0, 0, "@NOVAPAGINA@"),
        item(150, 280, "Pagina @PAGINA@ de @TOTALPAGINAS@", 2),
        item(0, 0, "@C@ @TOTALGRUPO@ @CONTAGEMGRUPO@"),
    ]
    docs = {"all_tags.qdx": document(tags, styles=(STYLE_ARIAL, STYLE_BOLD))}
    # Header field 2 (never read by the system) chooses the fuzz target's zoom level, even
    # character spacing ("A") and a text-only printer ("T").
    docs["zoom3_spacing.qdx"] = document(tags, styles=(STYLE_ARIAL, STYLE_BOLD), writer=b"3A")
    docs["page_width_zoom.qdx"] = document(tags[8:20], styles=(STYLE_ARIAL, STYLE_BOLD), writer=b"0")

    pages = []
    body = []
    for p in range(3):
        body += [item(0, 0, "@SUPERIOR@010"), item(10, 5, "Cabecalho", 0, 1, 1),
                 item(10, -2, "Linha %d" % p), item(10, -2, "@PAGINA@/@TOTALPAGINAS@"),
                 item(10, 5, "Rodape", 0, 0, 2)]
        pages.append(str(len(body) - 1))
    pages.insert(1, pages[0])  # a page with no records of its own
    docs["pages.qdx"] = document(body, pages=tuple(pages), styles=(STYLE_ARIAL, STYLE_BOLD))

    docs["empty_first_page.qdx"] = document([], pages=("-1",))
    docs["version0.qdx"] = document([item(10, 10, "versao zero")], version="0")
    docs["version2.qdx"] = document([item(10, 10, "versao dois")], version="2")
    docs["lower_magic.qdx"] = document([item(10, 10, "x")], magic=b"qdxprint")
    docs["continuation.qdx"] = document([fields(10, 10, "primeira"), b"segunda", b"terceira" + SEP + b"0" + SEP + b"0" + SEP + b"0"],
                                        pages=("0",))
    docs["separator_in_text.qdx"] = document([fields(10, 10, "a", "b", "c", 0, 0, 0), fields(10, 20, "1", "x", 2, 0, 0)])
    esc = b"\x1b"
    docs["escaped.qdx"] = document([item(10, 10, b"um" + esc + b"n" + b"dois" + esc + b"r" + esc + b"l" + b"tres" + esc + b"e"),
                                    item(10, 20, b"@LINE@190" + esc + b"x")],
                                   flag=b"qdxesc1", title=b"T" + esc + b"ntulo")
    pitch = tuple(fields("0", name, code, "0", "0", "400", "0", "16777215")
                  for name, code in ((b"Courier 10cpi", 0), (b"Draft 12CPI", 1), (b"x 5cpi", 2), (b"17cpi", 7),
                                     (b"Elite 20cpi", 0)))
    pitch_items = [item(10, 10 + 5 * i, "Texto em passo %d" % i, 0, i) for i in range(len(pitch))]
    docs["pitch_fonts.qdx"] = document(pitch_items, styles=pitch)
    docs["text_printer.qdx"] = document(pitch_items + [item(10, -2, "Arial na impressora de texto", 0, 0)],
                                        styles=pitch, writer=b"T")
    bad_pitch = tuple(fields("0", name, "0", "0", "0", "400", "0", "16777215")
                      for name in (b"cpi", b"Roman 0cpi", b"Sans -3cpi", b"ab cpi"))
    docs["bad_pitch_fonts.qdx"] = document([item(10, 10, "passo %d" % i, 0, i) for i in range(len(bad_pitch))],
                                           styles=bad_pitch)
    docs["points_and_heights.qdx"] = document(
        [item(10, 10, "pontos", 0, 0), item(10, 20, "altura", 0, 1), item(10, 30, "linha", 0, 2)],
        styles=(fields("0", "Times New Roman", "0", "0", "0", "400", "10", "16777215"),
                fields("12,5", "Arial", "1", "16711680", "7,5", "700", "0", "0"),
                fields("-3", "", "0", "-1", "-1", "0", "-12", "-1")))
    docs["comma_numbers.qdx"] = document([item("10,5", "20,25", "virgula"), item("1e2", "-2", "expoente"),
                                          item("-1", "-1", "linha atual")])
    docs["long_text.qdx"] = document([item(10, 10, "x" * 300), item(10, -2, "@ZEBR@03150" + "y" * 260)])
    docs["lf_only.qdx"] = document([item(10, 10, "quebra so LF")], end=b"\n")
    docs["cr_only.qdx"] = document([item(10, 10, "quebra so CR")], end=b"\r")
    docs["bad_style_row.qdx"] = document([item(10, 10, "estilo 5", 0, 5), item(10, 20, "estilo -1", 0, -1)])
    docs["bad_style_column.qdx"] = document([item(10, 10, "coluna")],
                                            styles=(fields("abc", "Arial", "x", "0", "0", "400", "0", "0"),))
    docs["bad_tag_numbers.qdx"] = document([item(0, 0, "@SUPERIOR@abc"), item(0, 0, "@RECT@05"),
                                            item(0, 0, "@ZEBR@0"), item(0, 0, "@LINE@xyz"),
                                            item(0, 0, "@RECT@050020@x"), item(0, 0, "@ORIENTACAO@")])
    docs["huge_numbers.qdx"] = document([item("1e300", "1e300", "longe"), item("-1e300", 5, "@RECT@999999@2147483647"),
                                         item(0, -2, "@LINE@999999"), item(0, 0, "@ZEBR@01999x"),
                                         item(0, 0, "@BMP@BRASIL@999999"), item(0, 0, "@BMP@TESOURA")],
                                        styles=(fields("1e300", "Arial", "0", "0", "1e300", "2147483647",
                                                       "2147483647", "0"),))
    docs["page_index_past_end.qdx"] = document([item(10, 10, "um"), item(10, 20, "dois")], pages=("5", "1", "2147483647"))
    # Counts past the bounds of the page index and the style table, and counts whose lines are
    # not there: refused before a row is kept.
    one = [item(10, 10, "um")]
    docs["page_count_over_bound.qdx"] = counted(document(one), pages=1048577)
    docs["style_count_over_bound.qdx"] = counted(document(one), styles=65537)
    docs["page_count_past_end.qdx"] = counted(document(one), pages=1048576)
    docs["style_count_past_end.qdx"] = counted(document(one), styles=65536)
    return docs


def counted(doc, pages=None, styles=None):
    """The document with the page or style count on its line replaced (the lines stay)."""
    lines = doc.split(CRLF)
    if pages is not None:
        lines[2] = str(pages - 1).encode()
    if styles is not None:
        at = lines.index(b"Estilos") + 1
        lines[at] = str(styles - 1).encode()
    return CRLF.join(lines)


def bombs():
    """Documents of a few megabytes that deflate to a few kilobytes: the rows of an unbounded
    table cost far more memory than their lines."""
    one = [item(10, 10, "um")]
    return {
        "style_rows_bomb.klv": document(one, styles=(b"",) * 2_000_000),
        "page_index_bomb.klv": document(one, pages=("0",) * 2_000_000),
        "page_items_bomb.klv": document([item(1, 1, "x")] * 1_000_001),
    }


def passwd(*passwords):
    out = b""
    for pw in passwords:
        enc = bytearray()
        for i, t in enumerate(pw):
            v = t + KEY[i % len(KEY)] - 64
            if v >= 32:
                v += 1
            enc.append(v % 256)
        out += bytes(enc) + CRLF
    return out


def with_options(data, options):
    """Sets the first reserved trailer byte and refreshes the archive CRC."""
    b = bytearray(data)
    b[len(b) - 36 + 8] = options
    struct.pack_into("<I", b, len(b) - 36, zlib.crc32(bytes(b[:-36])))
    return bytes(b)


def damaged(data):
    b = bytearray(data)
    b[0] ^= 1
    return bytes(b)


def archives(docs):
    E, A = fx.Entry, fx.archive
    small = docs["all_tags.qdx"]
    pages = docs["pages.qdx"]
    pw = ARCHIVE_NAME + b".passwd"
    load = {
        "deflated_packed.klv": A([E(b"report.qdx", small)]),
        "stored_raw.klv": A([E(b"report.qdx", pages, stored=True)], packed=False),
        "upper_ext_first.klv": A([E(b"readme.txt", b"leia"), E(b"FIRST.QDX", pages, stored=True),
                                  E(b"second.qdx", small)]),
        "password.klv": A([E(b"report.qdx", pages, stored=True), E(pw, passwd(b"outra", b"senha"), stored=True)],
                          packed=False),
        "password_deflated.klv": A([E(pw.upper(), passwd(b"senha")), E(b"report.qdx", small)]),
        "password_empty.klv": A([E(b"report.qdx", pages, stored=True), E(pw, b"", stored=True)], packed=False),
        "no_document.klv": A([E(b"readme.txt", b"nada")], packed=False),
        "empty.klv": A([]),
        "cp1252_name.klv": A([E(b"relat\xf3rio \x80.qdx", pages, stored=True)], packed=False),
        "bitmap_entry.klv": A([E(b"report.qdx", docs["pitch_fonts.qdx"], stored=True),
                               E(b"LOGO.bmp", bytes(range(256)), stored=True)], packed=False),
        "plain_document.klv": docs["pages.qdx"],
    }
    load.update({name: A([E(b"report.qdx", doc)]) for name, doc in bombs().items()})
    arc = {
        "two_packed.klv": A([E(b"a.qdx", small), E(b"b.bmp", bytes(range(256)) * 2, stored=True)]),
        "two_raw.klv": A([E(b"a.qdx", small), E(b"b.bmp", bytes(range(256)) * 2, stored=True)], packed=False),
        "ten_packed.klv": A([E(b"f%d.txt" % i, fx.text(50, i)) for i in range(10)]),
        "empty.klv": A([]),
        "zero_size.klv": A([E(b"empty.qdx", b"")], packed=False),
        "with_path.klv": with_options(A([E(b"a.qdx", b"QDXPrint", path=b"\\sub\\deeper\\")], packed=False),
                                      OPT_WITH_PATH | OPT_LIST_PATHS),
        "with_path_slash.klv": with_options(A([E(b"a.txt", b"x", path=b"/abs/./dir//"), E(b"b.txt", b"y", path=b"sub")],
                                              packed=False), OPT_WITH_PATH | OPT_CHECK_CRC),
        "unsafe_path.klv": with_options(A([E(b"escape.txt", b"bad", path=b"\\..\\..\\outside\\")], packed=False),
                                        OPT_WITH_PATH),
        "unsafe_names.klv": A([E(b"ok.qdx", b"fine"), E(b"../escape.txt", b"bad"), E(b"sub/inner.txt", b"bad"),
                               E(b"back\\slash.txt", b"bad"), E(b"..", b"bad"), E(b".", b"bad"), E(b"", b"bad"),
                               E(b"nul\0.txt", b"bad")], packed=False),
        "same_name_twice.klv": with_options(A([E(b"a.txt", b"first", stored=True), E(b"A.txt", b"second"),
                                               E(b"a.txt", b"third", stored=True)], packed=False), OPT_KEEP_EXISTING),
        "wrong_crc.klv": with_options(A([E(b"a.qdx", small, crc=1), E(b"b.bmp", b"bmp")]), OPT_CHECK_CRC),
        "bad_adler.klv": A([E(b"a.qdx", small, payload=fx.bad_adler(small))]),
        "truncated_entry.klv": A([E(b"a.qdx", small, payload=zlib.compress(small)[:100])], packed=False),
        "short_stream.klv": A([E(b"a.qdx", b"abc", size=600)], packed=False),
        "not_zlib.klv": A([E(b"a.qdx", small, payload=b"this is not a zlib stream at all")], packed=False),
        "huge_datasize.klv": A([E(b"a.qdx", b"abc", size=0x7FFFFFFF, stored=True)], packed=False),
        "short_registry.klv": A([E(b"a.qdx", b"x"), E(b"b.bmp", b"y")], count=3),
        "hostile_count_raw.klv": A([E(b"a.qdx", b"x")], packed=False, count=0x7FFFFFFF),
        "hostile_count_packed.klv": A([E(b"a.qdx", b"x")], count=0x7FFFFFFF),
        "negative_count.klv": A([E(b"a.qdx", b"x")], count=-5),
        "registry_not_zlib.klv": A([E(b"a.qdx", b"x")], registry=b"\x00" * 600),
        # the last trailer byte 0xFF keeps the CRC as it is: here it no longer matches
        "corrupted_crc.klv": damaged(A([E(b"a.qdx", b"x", stored=True)], packed=False, reserved=b"\0" * 22 + b"\xff")),
    }
    return load, arc


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
    docs = documents()
    load, arc = archives(docs)
    for target, files in (("fuzz_document", docs), ("fuzz_archive", arc), ("fuzz_load_archive", load)):
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()

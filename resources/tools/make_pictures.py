#!/usr/bin/env python3
"""Draws the program's compiled-in pictures and writes resources/qdxrel.qrc.

    python3 resources/tools/make_pictures.py

Writes, under resources/:
  bitmaps/NAME.png   report bitmaps that "@BMP@" items name (24-bit)
  glyphs/NAME.png    toolbar glyphs: normal and disabled image side by side (24-bit); the colour
                     of the bottom-left pixel is the transparent colour
  cursors/NAME.png   the preview's cursors (32x32 with alpha; hotspots in platform/qt/QtCursors.cpp)
  icons/NAME-SIZE.png  the program's icons
The output is deterministic; the generated files are committed as source.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas, text_width  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

REPORT_BITMAPS = [
    "ACIDENTADO", "ACIDENTE", "ATENDIMENTO", "ATESTADO", "BARRA", "BRASAOMUNICIPIOSAOPAULO", "BRASAOSC",
    "BRASAOSP", "BRASIL", "BRAZAORS", "CAIXA_1A_VIA", "CAIXA_COLOR", "CAIXA_MONO", "DAE", "DARM1",
    "DIAGNOSTICO", "EMITENTE", "EMPREGADOR", "GLOBO", "GLOBODESABILITADO", "GNRE1", "GNRE2", "GNRE3",
    "GRID1", "GRID2", "HL1", "HL2", "HL3", "HL4", "HL5", "HL6", "INSS", "LARGURA", "LER", "LESAO", "LOGO",
    "RECEITAFEDERAL", "RESOLUCAO", "SALVAR", "SIMB", "SIMBAHIA", "TESOURA", "TESTEMUNHAS", "TRCT1",
    "TRCT2", "TRCT3", "TRCT4", "TRCT5", "VIA", "VIA2", "VIA3",
]

GLYPH_SIZES = {
    "PRIMEIRA": (32, 15), "ANTERIOR": (18, 14), "PROXIMA": (18, 14), "ULTIMA": (32, 15),
    "IMPRIME": (37, 18), "MAIS": (40, 17), "MENOS": (40, 17), "FECHAR": (34, 17),
}

CURSORS = ["CRMAOABERTA", "CRMAOFECHADA", "CRMAOBAIXO", "CRMAOCIMA", "CRZOOM", "CRZOOMIN", "CRZOOMOUT"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
INK = (32, 40, 64)
KEY = (255, 0, 255)  # transparent colour of the glyphs

PALETTE = [(46, 94, 170), (34, 130, 80), (170, 70, 40), (120, 60, 150), (30, 120, 140), (150, 110, 20)]


def tint(colour, amount):
    return tuple(int(c + (255 - c) * amount) for c in colour)


def hue_of(name):
    return PALETTE[sum(ord(c) for c in name) % len(PALETTE)]


# ---------------------------------------------------------------------------------------
# Report bitmaps

def form_box(name, w=320, h=112):
    """A bordered box with the name and a few field strokes: stands in for a printed form's part."""
    c = Canvas(w, h)
    hue = hue_of(name)
    c.frame(0, 0, w, h, INK, 2)
    c.fill_rect(2, 2, w - 2, 30, tint(hue, 0.75))
    c.fill_rect(2, 30, w - 2, 32, hue)
    scale = 3 if text_width(name, 3) <= w - 16 else (2 if text_width(name, 2) <= w - 16 else 1)
    c.text_centred(w // 2, 16 - 7 * scale // 2, name.replace("_", " "), INK, scale)
    y = 44
    while y + 14 < h:
        c.fill_rect(10, y, 70, y + 10, tint(hue, 0.55))
        c.fill_rect(78, y + 9, w - 10, y + 10, (120, 120, 120))
        y += 22
    return c


def logo():
    c = Canvas(256, 128)
    blue, orange = (24, 70, 150), (240, 140, 30)
    c.box(8, 8, 120, 120, blue, radius=22)
    c.ring(64, 62, 38, 24, WHITE)
    c.stroke(78, 78, 104, 106, 13, WHITE)
    c.disc(100, 28, 9, orange)
    c.text(134, 30, "QDX", blue, 6)
    c.fill_rect(134, 82, 248, 85, orange)
    c.text(134, 94, "SISTEMAS", INK, 2)
    c.flatten()
    return c


def brasil():
    c = Canvas(280, 196)
    c.fill_rect(0, 0, 280, 196, (0, 150, 60))
    c.polygon([(140, 17), (263, 98), (140, 179), (17, 98)], (250, 210, 0))
    c.disc(140, 98, 49, (0, 40, 120))
    c.shape(lambda x, y: 118 ** 2 <= (x - 140) ** 2 + (y - 200) ** 2 <= 126 ** 2 and (x - 140) ** 2 + (y - 98) ** 2 <= 49 ** 2,
            (91, 49, 189, 147), WHITE)
    c.flatten()
    return c


def brasao(name):
    w, h = 160, 192
    c = Canvas(w, h)
    hue = hue_of(name)
    shield = [(20, 12), (140, 12), (140, 90), (128, 122), (80, 150), (32, 122), (20, 90)]
    c.polygon(shield, INK)
    inner = [(26, 18), (134, 18), (134, 88), (123, 118), (80, 143), (37, 118), (26, 88)]
    c.polygon(inner, tint(hue, 0.2))
    c.polygon([(80, 34), (88, 58), (113, 58), (93, 73), (101, 98), (80, 83), (59, 98), (67, 73), (47, 58), (72, 58)],
              (250, 210, 40))
    c.stroke(40, 112, 120, 112, 5, WHITE)
    c.flatten()
    scale = 2 if text_width(name, 2) <= w - 8 else 1
    c.text_centred(w // 2, 166, name, INK, scale)
    return c


def globe(disabled):
    c = Canvas(64, 64)
    sea, land, line = ((70, 120, 200), (60, 160, 80), (240, 240, 255))
    if disabled:
        sea, land, line = ((150, 150, 150), (120, 120, 120), (210, 210, 210))
    c.disc(32, 32, 29, sea)
    c.ellipse(24, 24, 10, 7, land)
    c.ellipse(40, 42, 9, 11, land)
    c.shape(lambda x, y: (x - 32) ** 2 + (y - 32) ** 2 <= 29 ** 2 and abs(((x - 32) / 13.0) ** 2 + ((y - 32) / 29.0) ** 2 - 1) < 0.12,
            (3, 3, 61, 61), line)
    c.shape(lambda x, y: (x - 32) ** 2 + (y - 32) ** 2 <= 29 ** 2 and (abs(y - 32) < 0.9 or abs(y - 20) < 0.7 or abs(y - 44) < 0.7),
            (3, 3, 61, 61), line)
    c.ring(32, 32, 30, 28.5, INK if not disabled else (110, 110, 110))
    c.flatten()
    return c


def scissors():
    c = Canvas(96, 48)
    c.stroke(30, 16, 90, 38, 4, (90, 90, 100))
    c.stroke(30, 32, 90, 10, 4, (90, 90, 100))
    c.ring(16, 12, 10, 6, (200, 30, 30))
    c.ring(16, 36, 10, 6, (200, 30, 30))
    c.disc(56, 24, 3, INK)
    c.flatten()
    return c


def bar():
    c = Canvas(480, 24)
    for x in range(480):
        shade = int(40 + 60 * x / 479)
        c.fill_rect(x, 0, x + 1, 24, (shade, shade, shade + 40))
    c.frame(0, 0, 480, 24, BLACK)
    return c


def grid(step):
    c = Canvas(240, 160)
    for x in range(0, 240, step):
        c.fill_rect(x, 0, x + 1, 160, (150, 150, 150))
    for y in range(0, 160, step):
        c.fill_rect(0, y, 240, y + 1, (150, 150, 150))
    c.frame(0, 0, 240, 160, BLACK)
    return c


def hline(n):
    c = Canvas(480, 16)
    top = 8 - n // 2
    c.fill_rect(0, top, 480, top + n, BLACK)
    return c


def tool_icon(kind):
    c = Canvas(48, 48)
    if kind == "LARGURA":
        c.frame(6, 8, 42, 40, INK, 2)
        c.stroke(11, 24, 37, 24, 3, (30, 90, 180))
        c.polygon([(9, 24), (17, 17), (17, 31)], (30, 90, 180))
        c.polygon([(39, 24), (31, 17), (31, 31)], (30, 90, 180))
    elif kind == "LER":
        c.polygon([(4, 14), (18, 14), (22, 18), (40, 18), (40, 40), (4, 40)], (200, 160, 50))
        c.polygon([(10, 24), (46, 24), (40, 40), (4, 40)], (240, 200, 80))
    elif kind == "SALVAR":
        c.box(6, 6, 42, 42, (40, 60, 120), radius=3)
        c.box(13, 6, 35, 19, (220, 220, 230))
        c.box(28, 8, 33, 17, (40, 60, 120))
        c.box(11, 26, 37, 42, WHITE)
    else:  # RESOLUCAO
        for i, r in enumerate((2, 3, 4, 5)):
            c.disc(9 + i * 10, 24, r, INK)
        c.text(8, 36, "DPI", (30, 90, 180), 1)
    c.flatten()
    return c


def emblem(name):
    c = Canvas(128, 128)
    hue = hue_of(name)
    c.disc(64, 56, 44, hue)
    c.ring(64, 56, 40, 36, WHITE)
    c.polygon([(64, 30), (86, 70), (42, 70)], WHITE)
    c.flatten()
    c.text_centred(64, 112, name, INK, 1 if text_width(name, 2) > 124 else 2)
    return c


def report_bitmap(name):
    if name == "LOGO":
        return logo()
    if name == "BRASIL":
        return brasil()
    if name.startswith("BRASAO") or name.startswith("BRAZAO"):
        return brasao(name)
    if name.startswith("GLOBO"):
        return globe(name == "GLOBODESABILITADO")
    if name == "TESOURA":
        return scissors()
    if name == "BARRA":
        return bar()
    if name.startswith("GRID"):
        return grid(20 if name == "GRID1" else 10)
    if name.startswith("HL"):
        return hline(int(name[2:]))
    if name in ("LARGURA", "LER", "SALVAR", "RESOLUCAO"):
        return tool_icon(name)
    if name.startswith("SIMB"):
        return emblem(name)
    if name == "CAIXA_MONO":
        c = form_box(name)
        for p in c.px:
            g = (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100
            p[:3] = [g, g, g]
        return c
    return form_box(name)


# ---------------------------------------------------------------------------------------
# Toolbar glyphs

def glyph(name):
    w, h = GLYPH_SIZES[name]
    half = w // 2
    c = Canvas(w, h, KEY)
    face = Canvas(half, h, KEY)
    draw_glyph_face(name, face)
    for y in range(h):
        for x in range(half):
            p = face.get(x, y)
            c.set(x, y, p)
            if p[:3] != KEY:
                g = (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100
                g = 128 + g * 72 // 255  # greyed, kept light
                c.set(half + x, y, (g, g, g))
    return c


def crisp(c):
    """Aliased shapes for glyphs: one sample per pixel, so no edge blends into the key colour."""
    return lambda inside, bbox, colour: Canvas.shape(c, inside, bbox, colour, samples=1)


def draw_glyph_face(name, c):
    c.shape = crisp(c)
    w, h = c.w, c.h
    mid = h / 2.0
    navy = (0, 0, 128)
    if name in ("ANTERIOR", "PROXIMA"):
        if name == "ANTERIOR":
            c.polygon([(1.5, mid), (w - 1.5, 1.5), (w - 1.5, h - 1.5)], navy)
        else:
            c.polygon([(w - 1.5, mid), (1.5, 1.5), (1.5, h - 1.5)], navy)
    elif name in ("PRIMEIRA", "ULTIMA"):
        if name == "PRIMEIRA":
            c.fill_rect(2, 2, 5, h - 2, navy)
            c.polygon([(5.5, mid), (w - 1.5, 1.5), (w - 1.5, h - 1.5)], navy)
        else:
            c.fill_rect(w - 5, 2, w - 2, h - 2, navy)
            c.polygon([(w - 5.5, mid), (1.5, 1.5), (1.5, h - 1.5)], navy)
    elif name == "IMPRIME":
        c.fill_rect(5, 1, 13, 7, WHITE)
        c.frame(5, 1, 13, 7, BLACK)
        c.fill_rect(1, 6, 17, 14, (160, 160, 160))
        c.frame(1, 6, 17, 14, BLACK)
        c.fill_rect(13, 8, 15, 10, (0, 160, 0))
        c.fill_rect(4, 12, 14, 17, WHITE)
        c.frame(4, 12, 14, 17, BLACK)
        c.fill_rect(6, 14, 12, 15, (90, 90, 90))
    elif name in ("MAIS", "MENOS"):
        c.disc(8, 7, 6.5, BLACK)
        c.disc(8, 7, 5, (220, 235, 255))
        c.stroke(12.5, 11.5, 17.5, 16, 3, (120, 70, 20))
        c.fill_rect(5, 6, 12, 8, BLACK)
        if name == "MAIS":
            c.fill_rect(7, 4, 9, 11, BLACK)
    elif name == "FECHAR":
        c.stroke(3, 3, 13.5, 13.5, 3, (200, 0, 0))
        c.stroke(13.5, 3, 3, 13.5, 3, (200, 0, 0))


# ---------------------------------------------------------------------------------------
# Cursors (32x32, white with a black outline)

def cursor(name):
    c = Canvas(32, 32, (0, 0, 0, 0))
    if name.startswith("CRZOOM"):
        for colour, grow in ((BLACK, 1.5), (WHITE, 0)):
            c.ring(12, 12, 9 + grow, 6.5 - grow, colour)
            c.stroke(18, 18, 27, 27, 4 + 2 * grow, colour)
        c.disc(12, 12, 6.5, (255, 255, 255, 120))
        if name in ("CRZOOMIN", "CRZOOMOUT"):
            c.fill_rect(9, 11, 16, 13, BLACK)
            if name == "CRZOOMIN":
                c.fill_rect(11, 9, 13, 16, BLACK)
        return c
    hand(c, name)
    return c


def hand(c, name):
    closed = name == "CRMAOFECHADA"
    # Built pointing up, then turned for CRMAOBAIXO.
    parts = []
    if closed:
        for i in range(4):
            parts.append(("box", 9 + i * 4, 11, 12.5 + i * 4, 17))
        parts.append(("box", 8, 14, 25, 27))
    elif name in ("CRMAOBAIXO", "CRMAOCIMA"):
        parts.append(("box", 12, 2, 16, 18))
        for i in range(3):
            parts.append(("box", 16 + i * 3.5, 11, 19.5 + i * 3.5, 18))
        parts.append(("box", 10, 15, 27, 28))
        parts.append(("thumb", 10, 20, 5, 16))
    else:  # open hand
        tops = (6, 3, 4, 7)
        for i in range(4):
            parts.append(("box", 9 + i * 4, tops[i], 12.5 + i * 4, 18))
        parts.append(("box", 9, 14, 25.5, 27))
        parts.append(("thumb", 10, 22, 4, 15))
    flip = name == "CRMAOBAIXO"

    def fy(y):
        return 31 - y if flip else y

    for colour, grow in ((BLACK, 1.2), (WHITE, 0)):
        for kind, *a in parts:
            if kind == "box":
                x0, y0, x1, y1 = a
                ya, yb = sorted((fy(y0), fy(y1)))
                c.box(x0 - grow, ya - grow, x1 + grow, yb + grow, colour, radius=1.7 + grow)
            else:
                xa, ya, xb, yb = a
                c.stroke(xa, fy(ya), xb, fy(yb), 3.5 + 2 * grow, colour)


# ---------------------------------------------------------------------------------------
# Icons

def icon(name, size):
    c = Canvas(size, size, (0, 0, 0, 0))
    s = size / 256.0
    if name == "MAINICON":
        c.box(40 * s, 16 * s, 200 * s, 232 * s, (120, 120, 130), radius=10 * s)
        c.box(46 * s, 22 * s, 194 * s, 226 * s, WHITE, radius=6 * s)
        c.box(64 * s, 44 * s, 176 * s, 70 * s, (24, 70, 150), radius=3 * s)
        for i in range(5):
            y = (92 + 22 * i) * s
            c.box(64 * s, y, (176 - 30 * (i % 2)) * s, y + 9 * s, (150, 160, 180))
        c.ring(162 * s, 166 * s, 50 * s, 36 * s, (40, 40, 50))
        c.disc(162 * s, 166 * s, 36 * s, (190, 220, 255, 170))
        c.stroke(198 * s, 202 * s, 238 * s, 242 * s, 22 * s, (40, 40, 50))
    else:  # MDOC: a report document
        fold = 56 * s
        c.polygon([(44 * s, 12 * s), (212 * s - fold, 12 * s), (212 * s, 12 * s + fold), (212 * s, 244 * s),
                   (44 * s, 244 * s)], (110, 110, 120))
        c.polygon([(52 * s, 20 * s), (204 * s - fold, 20 * s), (204 * s, 20 * s + fold), (204 * s, 236 * s),
                   (52 * s, 236 * s)], WHITE)
        c.polygon([(212 * s - fold, 12 * s), (212 * s, 12 * s + fold), (212 * s - fold, 12 * s + fold)],
                  (200, 205, 215))
        for i in range(6):
            y = (96 + 20 * i) * s
            c.box(72 * s, y, (184 - 28 * (i % 3)) * s, y + 8 * s, (150, 160, 180))
        c.box(64 * s, 184 * s, 192 * s, 228 * s, (24, 70, 150), radius=6 * s)
        if size >= 48:
            scale = max(1, int(round(5 * s)))
            c.text_centred(size // 2 + 1, int(round(206 * s)) - 7 * scale // 2, "QDX", WHITE, scale)
    return c


# ---------------------------------------------------------------------------------------

def write_qrc(files):
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/qdx">']
    lines += ["  <file>%s</file>" % f for f in files]
    lines += ["</qresource>", "</RCC>", ""]
    with open(os.path.join(ROOT, "qdxrel.qrc"), "w") as f:
        f.write("\n".join(lines))


def main():
    files = []
    for folder in ("bitmaps", "glyphs", "cursors", "icons"):
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    for name in REPORT_BITMAPS:
        report_bitmap(name).png(os.path.join(ROOT, "bitmaps", name + ".png"))
        files.append("bitmaps/%s.png" % name)
    for name in GLYPH_SIZES:
        glyph(name).png(os.path.join(ROOT, "glyphs", name + ".png"))
        files.append("glyphs/%s.png" % name)
    for name in CURSORS:
        cursor(name).png(os.path.join(ROOT, "cursors", name + ".png"), alpha=True)
        files.append("cursors/%s.png" % name)
    for name in ("MAINICON", "MDOC"):
        for size in ICON_SIZES:
            icon(name, size).png(os.path.join(ROOT, "icons", "%s-%d.png" % (name, size)), alpha=True)
            files.append("icons/%s-%d.png" % (name, size))
    write_qrc(files)
    print("wrote %d pictures" % len(files))


if __name__ == "__main__":
    main()

"""A tiny raster canvas with anti-aliased shapes, a 5x7 bitmap font and a PNG writer.

Standard library only; used by make_pictures.py.
"""

import struct
import zlib

# 5x7 glyphs, one string of five bits per row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "_": ["00000", "00000", "00000", "00000", "00000", "00000", "11111"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale if text else 0


class Canvas:
    """RGBA pixels, row by row; colours are (r, g, b) or (r, g, b, a) tuples of 0..255."""

    def __init__(self, width, height, fill=(255, 255, 255, 255)):
        self.w = width
        self.h = height
        fill = _rgba(fill)
        self.px = [list(fill) for _ in range(width * height)]

    # -- pixels -------------------------------------------------------------------------
    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0:
            return
        r, g, b, a = _rgba(colour)
        sa = a / 255.0 * min(coverage, 1.0)
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            p[:] = [0, 0, 0, 0]
            return
        for i, c in enumerate((r, g, b)):
            p[i] = int(round((c * sa + p[i] * da * (1 - sa)) / oa))
        p[3] = int(round(oa * 255))

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(_rgba(colour))

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    # -- crisp shapes (pixel grid) ------------------------------------------------------
    def fill_rect(self, x0, y0, x1, y1, colour):
        """Fills pixels x0..x1-1, y0..y1-1."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour, width=1):
        self.fill_rect(x0, y0, x1, y0 + width, colour)
        self.fill_rect(x0, y1 - width, x1, y1, colour)
        self.fill_rect(x0, y0, x0 + width, y1, colour)
        self.fill_rect(x1 - width, y0, x1, y1, colour)

    def text(self, x, y, text, colour, scale=1):
        for ch in text.upper():
            rows = FONT.get(ch, FONT[" "])
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.fill_rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale,
                                       y + (ry + 1) * scale, colour)
            x += 6 * scale

    def text_centred(self, cx, y, text, colour, scale=1):
        self.text(cx - text_width(text, scale) // 2, y, text, colour, scale)

    # -- anti-aliased shapes (continuous coordinates, pixel (x, y) covers [x, x+1)) -----
    def shape(self, inside, bbox, colour, samples=4):
        """Paints the region where inside(x, y) holds, with coverage from samples x samples."""
        x0, y0, x1, y1 = bbox
        step = 1.0 / samples
        total = samples * samples
        for py in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for px in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                hits = 0
                for sy in range(samples):
                    fy = py + (sy + 0.5) * step
                    for sx in range(samples):
                        if inside(px + (sx + 0.5) * step, fy):
                            hits += 1
                if hits:
                    self.blend(px, py, colour, hits / total)

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out
        self.shape(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                   (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def box(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(inside, (x0, y0, x1, y1), colour)

    def stroke(self, xa, ya, xb, yb, width, colour):
        """A segment with round ends."""
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy
        half = width / 2.0

        def inside(x, y):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / ll))
            qx, qy = xa + t * dx - x, ya + t * dy - y
            return qx * qx + qy * qy <= half * half
        self.shape(inside, (min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half),
                   colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    # -- output -------------------------------------------------------------------------
    def flatten(self, background=(255, 255, 255)):
        """Composites onto an opaque background."""
        for p in self.px:
            a = p[3] / 255.0
            for i in range(3):
                p[i] = int(round(p[i] * a + background[i] * (1 - a)))
            p[3] = 255

    def png(self, path, alpha=False):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows.extend(p if alpha else p[:3])
        colour_type = 6 if alpha else 2
        data = b"\x89PNG\r\n\x1a\n"
        data += _chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, colour_type, 0, 0, 0))
        data += _chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        data += _chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def _rgba(c):
    return tuple(c) if len(c) == 4 else (c[0], c[1], c[2], 255)


def _chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

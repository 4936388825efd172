#!/usr/bin/env python3
"""Builds report archives byte by byte from the archive layout, independently of the C++ writer.

usage: make_fixtures.py OUTDIR

Layout: entry data, registry (EntryCount records of 532 bytes, raw or as one zlib stream), and a
36-byte trailer: ArchiveCrc u32 (CRC-32 of every byte before the trailer), EntryCount i32,
Reserved1 8 bytes, RegistryOffset i32, RegistryPacked u8, Reserved2 15 bytes. A record:
FileName short string (256), FilePath short string (256), DataSize i32, Reserved i32,
DataOffset i32, FileCrc u32, Stored u8, 3 bytes padding. All little-endian.
"""

import os
import struct
import sys
import zlib


def short_string(text):
    assert len(text) <= 255
    return bytes([len(text)]) + text + b"\0" * (255 - len(text))


def record(name, path, size, offset, crc, stored):
    rec = short_string(name) + short_string(path) + struct.pack("<iiiIB3x", size, 0, offset, crc, stored)
    assert len(rec) == 532
    return rec


class Entry:
    """One entry. data: the uncompressed bytes. payload: the bytes placed in the archive
    (default: data deflated, or data itself when stored). size and crc override the record."""

    def __init__(self, name, data, stored=False, path=b"", payload=None, size=None, crc=None):
        self.name = name
        self.path = path
        self.stored = stored
        self.payload = payload if payload is not None else (data if stored else zlib.compress(data))
        self.size = len(data) if size is None else size
        self.crc = zlib.crc32(data) if crc is None else crc


def archive(entries, packed=True, count=None, registry=None, reserved=b"\0" * 23):
    body = bytearray()
    records = b""
    for e in entries:
        records += record(e.name, e.path, e.size, len(body), e.crc, 1 if e.stored else 0)
        body += e.payload
    registry_offset = len(body)
    if registry is None:
        registry = zlib.compress(records) if packed else records
    body += registry
    count = len(entries) if count is None else count
    trailer = struct.pack("<Ii", zlib.crc32(bytes(body)), count) + reserved[:8]
    trailer += struct.pack("<iB", registry_offset, 1 if packed else 0) + reserved[8:]
    assert len(trailer) == 36
    return bytes(body) + trailer


def text(n, seed=1):
    """n bytes of report-like text."""
    words = [b"Vendas", b"Total", b"Cliente", b"R$", b"Pagina", b"Relatorio", b"Produto", b"Qtde"]
    out = bytearray()
    x = seed
    while len(out) < n:
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out += words[x % len(words)] + (b"\r\n" if x % 7 == 0 else b" ") + str(x % 1000).encode()
    return bytes(out[:n])


def bad_adler(data):
    stream = bytearray(zlib.compress(data))
    stream[-1] ^= 0xFF
    return bytes(stream)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    doc = b"QDXPrint\r\n" + text(3000)
    bmp = bytes(range(256)) * 4
    fixtures = {
        # a.qdx deflated, b.bmp stored
        "two_packed.klv": archive([Entry(b"a.qdx", doc), Entry(b"b.bmp", bmp, stored=True)]),
        "two_raw.klv": archive([Entry(b"a.qdx", doc), Entry(b"b.bmp", bmp, stored=True)], packed=False),
        "ten_packed.klv": archive([Entry(b"f%d.txt" % i, text(50, i)) for i in range(10)]),
        "ten_raw.klv": archive([Entry(b"f%d.txt" % i, text(50, i)) for i in range(10)], packed=False),
        "empty.klv": archive([]),
        "reserved_set.klv": archive([Entry(b"a.qdx", doc)], reserved=bytes(range(1, 24))),
        "tenk.klv": archive([Entry(b"big.qdx", text(10000))]),
        "zero_size.klv": archive([Entry(b"empty.qdx", b"")]),
        "cp1252_name.klv": archive([Entry(b"relat\xf3rio \x80.qdx", doc)]),
        "upper_then_lower.klv": archive([Entry(b"readme.txt", b"x"), Entry(b"FIRST.QDX", doc),
                                         Entry(b"second.qdx", b"QDXPrint\r\n")]),
        "no_document.klv": archive([Entry(b"readme.txt", b"nothing to see")]),
        "with_path.klv": archive([Entry(b"a.qdx", doc, path=b"\\sub\\deeper\\")]),
        # the Adler-32 at a stream's end is not relied upon
        "bad_adler.klv": archive([Entry(b"a.qdx", doc, payload=bad_adler(doc))]),
        # damaged entries, one per cause
        "wrong_crc.klv": archive([Entry(b"a.qdx", doc, crc=zlib.crc32(doc) ^ 1), Entry(b"b.bmp", bmp)]),
        "truncated_entry.klv": archive([Entry(b"a.qdx", doc, payload=zlib.compress(doc)[:200])]),
        "short_stream.klv": archive([Entry(b"a.qdx", doc, size=len(doc) + 500)]),
        "not_zlib.klv": archive([Entry(b"a.qdx", doc, payload=b"this is not a zlib stream at all")]),
        "huge_datasize.klv": archive([Entry(b"a.qdx", doc, size=0x7FFFFFFF)]),
        # hostile or broken registries
        "short_registry.klv": archive([Entry(b"a.qdx", doc), Entry(b"b.bmp", bmp)], count=3),
        "hostile_count_raw.klv": archive([Entry(b"a.qdx", doc)], packed=False, count=0x7FFFFFFF),
        "hostile_count_packed.klv": archive([Entry(b"a.qdx", doc)], count=0x7FFFFFFF),
        "negative_count.klv": archive([Entry(b"a.qdx", doc)], count=-5),
        "registry_not_zlib.klv": archive([Entry(b"a.qdx", doc)], registry=b"\x00" * 600),
        # unsafe names: entry 0 is fine, the others must never reach the disk
        "unsafe_names.klv": archive([Entry(b"ok.qdx", b"fine"), Entry(b"../escape.txt", b"bad"),
                                     Entry(b"sub/inner.txt", b"bad"), Entry(b"back\\slash.txt", b"bad"),
                                     Entry(b"..", b"bad"), Entry(b".", b"bad"), Entry(b"", b"bad"),
                                     Entry(b"nul\0.txt", b"bad")], packed=False),
        "unsafe_path.klv": archive([Entry(b"escape.txt", b"bad", path=b"\\..\\..\\outside\\")]),
    }
    for name, data in fixtures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out, "two_packed.a.qdx"), "wb") as f:
        f.write(doc)
    with open(os.path.join(out, "two_packed.b.bmp"), "wb") as f:
        f.write(bmp)
    with open(os.path.join(out, "plain.qdx"), "wb") as f:
        f.write(doc)


if __name__ == "__main__":
    main()

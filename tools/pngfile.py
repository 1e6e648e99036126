"""The one PNG writer of the generators in tools/: 8-bit RGBA, no filtering, zlib at level 9.

Standard library only, so every generator runs on a bare Python.
"""
import struct
import zlib


def png_bytes(width, height, rgba_rows):
    """RGBA8 rows (top first, each a bytes of width*4) as a PNG file."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)  # each row's filter: none

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")

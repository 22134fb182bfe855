"""Small readers for the container formats the asset tests look into.

They parse the bytes themselves instead of trusting an image library, so the
tests see exactly what is stored.
"""

import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunks(data):
    """[(type, payload, crc_ok)] in file order; raises on a broken layout."""
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("no PNG signature")
    pos, chunks = 8, []
    while pos < len(data):
        if pos + 12 > len(data):
            raise ValueError("truncated chunk at %d" % pos)
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        chunks.append((kind.decode("latin-1"), payload, zlib.crc32(kind + payload) == crc))
        pos += 12 + length
    return chunks


def png_rows(ihdr, idat):
    """Unfiltered RGB rows of an 8-bit truecolour, non-interlaced PNG."""
    width, height = struct.unpack(">II", ihdr[:8])
    raw = zlib.decompress(idat)
    stride, bpp = width * 3, 3
    if len(raw) != height * (stride + 1):
        raise ValueError("IDAT holds %d bytes" % len(raw))
    rows, prev = [], bytes(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 0:
                p = 0
            elif ftype == 1:
                p = a
            elif ftype == 2:
                p = b
            elif ftype == 3:
                p = (a + b) // 2
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            else:
                raise ValueError("filter type %d" % ftype)
            line[i] = (line[i] + p) & 0xFF
        rows.append(bytes(line))
        prev = line
    return [[tuple(r[x * 3:x * 3 + 3]) for x in range(width)] for r in rows]


def jpeg_segments(data):
    """[(marker, payload)] from SOI to EOI; the entropy-coded scan is skipped."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("no SOI")
    segs, pos = [(0xD8, b"")], 2
    while pos < len(data):
        if data[pos] != 0xFF:
            raise ValueError("expected a marker at %d" % pos)
        marker = data[pos + 1]
        if marker == 0xD9:
            segs.append((0xD9, b""))
            pos += 2
            break
        (length,) = struct.unpack(">H", data[pos + 2:pos + 4])
        segs.append((marker, data[pos + 4:pos + 2 + length]))
        pos += 2 + length
        if marker == 0xDA:
            # entropy-coded data: 0xFF is followed by 0x00 or a restart marker
            while pos < len(data) - 1:
                if data[pos] == 0xFF and data[pos + 1] != 0 and not 0xD0 <= data[pos + 1] <= 0xD7:
                    break
                pos += 1
    if pos != len(data):
        raise ValueError("%d bytes after EOI" % (len(data) - pos))
    return segs


def jpeg_tables(segs):
    """Quantisation table ids, and (class, id) of the Huffman tables."""
    dqt, dht = [], []
    for marker, p in segs:
        if marker == 0xDB:
            i = 0
            while i < len(p):
                pq, tq = p[i] >> 4, p[i] & 15
                dqt.append(tq)
                i += 1 + (128 if pq else 64)
        elif marker == 0xC4:
            i = 0
            while i < len(p):
                tc, th = p[i] >> 4, p[i] & 15
                counts = p[i + 1:i + 17]
                dht.append((tc, th))
                i += 17 + sum(counts)
    return dqt, dht


def icon_directory(data, resource=False):
    """The icon directory of an .ico file, or (resource) of an RT_GROUP_ICON
    resource, whose 14-byte entries name an icon resource's id where the
    file's 16-byte ones give an offset. Returns the header, the entries and
    where the directory ends."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    size, layout, last = (14, "<BBBBHHIH", "id") if resource else (16, "<BBBBHHII", "offset")
    entries = []
    for n in range(count):
        e = struct.unpack(layout, data[6 + size * n:6 + size * (n + 1)])
        entries.append(dict(width=e[0], height=e[1], colours=e[2], reserved=e[3],
                            planes=e[4], bpp=e[5], size=e[6], **{last: e[7]}))
    return (reserved, kind), entries, 6 + size * count


def icon_image(data):
    """Header fields, [(r,g,b,a)] rows top first, and mask bits rows top first."""
    h = struct.unpack("<IiiHHIIiiII", data[:40])
    header = dict(size=h[0], width=h[1], height=h[2], planes=h[3], bpp=h[4],
                  compression=h[5], image_size=h[6], colours_used=h[9])
    w, rows = h[1], h[2] // 2
    pixels, mask = [], []
    for y in range(rows):
        off = 40 + y * w * 4
        pixels.append([(data[off + 4 * x + 2], data[off + 4 * x + 1], data[off + 4 * x],
                        data[off + 4 * x + 3]) for x in range(w)])
    mask_off = 40 + rows * w * 4
    stride = ((w + 31) // 32) * 4
    for y in range(rows):
        line = data[mask_off + y * stride:mask_off + (y + 1) * stride]
        mask.append([(line[x // 8] >> (7 - x % 8)) & 1 for x in range(w)])
    # stored bottom row first
    return header, pixels[::-1], mask[::-1], mask_off + rows * stride


def check_qr_look(test, img):
    """Asserts the contact code's look on an RGB picture of it at 226 x 226:
    white ground, red finder and alignment centres. Returns the colour of a
    module by (column, row) for the caller's own checks."""
    margin = (226 - 37 * 5.8) / 2

    def module(col, row):
        return img.getpixel((int(margin + (col + 0.5) * 5.8), int(margin + (row + 0.5) * 5.8)))

    test.assertGreater(min(img.getpixel((1, 1))), 235, "white ground")
    for col, row in ((3, 3), (33, 3), (3, 33)):
        r, g, b = module(col, row)
        test.assertTrue(r > 170 and g < 130 and b < 100, ("finder centre", col, row, (r, g, b)))
    r, g, b = module(30, 30)
    test.assertTrue(r > 150 and g < 90 and b < 90, ("alignment centre", (r, g, b)))
    return module

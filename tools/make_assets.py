#!/usr/bin/python3
"""Draws the program's pictures and icon and writes them in their fixed formats.

    make_assets.py --wechat-link LINK --out-dir DIR

Writes chat_button.png, contact_qr.jpg, qingwu_icon.ico, and the two raw icon
resources (icon_image.bin, icon_group.bin) that the .rc file names.

Everything is deterministic: no clocks, fixed random seeds, and sizes are
padded to fixed totals, so the same link gives byte-identical files. The QR
code is read back with zbarimg (zbar-tools) before it is written; a link whose
code cannot be drawn to read fails the run.
"""

import argparse
import io
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
import qrcode
import qrcode.util

# 16 bytes: with it the PNG's fixed chunk sizes add up to the file size.
GENERATOR = "qingwu-assets v1"

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

PNG_FILE_SIZE = 4295
PNG_ITXT_SIZE = 868
PNG_IDAT_SIZE = 3321
JPEG_FILE_SIZE = 30458
ICON_IMAGE_SIZE = 4264
ICON_RESOURCE_ID = 3

# The image button treats the top-left pixel's colour as transparent; only the
# cut corners and three belly pixels of the penguin carry it.
BUTTON_KEY = (0xFF, 0xFE, 0xFF)


# --------------------------------------------------------------------------
# chat_button.png

def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def draw_penguin(img, ox, oy):
    """A 15 x 16 penguin drawn 4x larger and reduced, for soft edges."""
    s = 4
    big = Image.new("RGBA", (15 * s, 16 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def box(x0, y0, x1, y1):
        return [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]

    black = (24, 24, 30, 255)
    white = (255, 255, 255, 255)
    yellow = (250, 196, 20, 255)
    red = (220, 30, 36, 255)
    # feet first, under the body
    d.ellipse(box(2.5, 13.6, 7.3, 16), fill=yellow)
    d.ellipse(box(7.7, 13.6, 12.5, 16), fill=yellow)
    # back and wings
    d.ellipse(box(1.6, 5.2, 13.4, 15.2), fill=black)
    d.ellipse(box(0.4, 7.4, 4.2, 13.4), fill=black)
    d.ellipse(box(10.8, 7.4, 14.6, 13.4), fill=black)
    # belly
    d.ellipse(box(3.6, 7.0, 11.4, 14.8), fill=white)
    # head
    d.ellipse(box(3.0, 0.0, 12.0, 8.2), fill=black)
    # face
    d.ellipse(box(4.6, 2.0, 10.4, 7.4), fill=white)
    # eyes
    d.ellipse(box(5.5, 2.7, 7.1, 4.7), fill=black)
    d.ellipse(box(7.9, 2.7, 9.5, 4.7), fill=black)
    # beak
    d.ellipse(box(5.8, 4.6, 9.2, 6.6), fill=yellow)
    # scarf, with a tail hanging on the right
    d.rounded_rectangle(box(3.4, 6.9, 11.6, 8.7), radius=s, fill=red)
    d.rectangle(box(9.4, 8.2, 11.0, 11.2), fill=red)

    small = big.resize((15, 16), Image.LANCZOS)
    img.alpha_composite(small, (ox, oy))


DITHER = 2


def chat_button_pixels():
    w, h = 77, 22
    outline = (88, 160, 216)
    highlight = (236, 246, 255)
    face_top = (222, 239, 253)
    face_bottom = (186, 218, 244)
    text_colour = (16, 26, 48)

    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], fill=outline + (255,))
    d.rectangle([1, 1, w - 2, h - 2], fill=highlight + (255,))
    # The face darkens from top to bottom; a faint fixed-seed dither keeps the
    # gradient free of bands.
    rng = random.Random(0x51A7)
    for y in range(2, h - 2):
        t = (y - 2) / (h - 5)
        base = lerp(face_top, face_bottom, t)
        for x in range(2, w - 2):
            px = tuple(max(0, min(255, c + rng.randint(-DITHER, DITHER))) for c in base)
            img.putpixel((x, y), px + (255,))

    draw_penguin(img, 4, 3)

    font = ImageFont.truetype(FONT_PATH, 13)
    text = "QQ交谈"
    left, top, right, bottom = d.textbbox((0, 0), text, font=font)
    tx = 21 + (w - 3 - 21 - (right - left)) // 2 - left
    ty = (h - (bottom - top)) // 2 - top
    d.text((tx, ty), text, font=font, fill=text_colour + (255,))

    rgb = img.convert("RGB")
    # Keep the key colour unique to the chosen pixels.
    pix = rgb.load()
    for y in range(h):
        for x in range(w):
            if pix[x, y] == BUTTON_KEY:
                pix[x, y] = (255, 255, 255)
    for xy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        pix[xy] = BUTTON_KEY
    # Three belly pixels of the penguin (x 4.., y 3..).
    for xy in ((11, 14), (11, 15), (12, 15)):
        pix[xy] = BUTTON_KEY
    return rgb


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def xmp_packet(size):
    head = ('<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
            '<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="' + GENERATOR + '">\n'
            ' <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n'
            '  <rdf:Description rdf:about=""\n'
            '    xmlns:xmp="http://ns.adobe.com/xap/1.0/">\n'
            '   <xmp:CreatorTool>' + GENERATOR + '</xmp:CreatorTool>\n'
            '  </rdf:Description>\n'
            ' </rdf:RDF>\n'
            '</x:xmpmeta>\n').encode("utf-8")
    tail = b'<?xpacket end="w"?>'
    pad = size - len(head) - len(tail)
    if pad < 1:
        raise ValueError("XMP packet does not fit")
    # XMP padding: whitespace, in lines, ending in a newline before the trailer.
    padding = bytearray()
    while len(padding) < pad:
        line = b" " * 99 + b"\n"
        padding += line[:pad - len(padding)]
    padding[-1:] = b"\n"
    return head + bytes(padding) + tail


def deflate_exact(raw, size):
    """A zlib stream of exactly `size` bytes for `raw`.

    A compressed prefix ends in a sync flush (byte aligned), the rest of the
    rows go into stored blocks; moving the split point and adding empty stored
    blocks (5 bytes each) tunes the total without changing the pixels.
    """
    header = b"\x78\xda"
    trailer = struct.pack(">I", zlib.adler32(raw))

    def stored(data, final):
        out = bytearray()
        pos = 0
        while True:
            chunk = data[pos:pos + 65535]
            pos += len(chunk)
            last = final and pos >= len(data)
            out += bytes([1 if last else 0]) + struct.pack("<HH", len(chunk), len(chunk) ^ 0xFFFF)
            out += chunk
            if pos >= len(data):
                return bytes(out)

    full = zlib.compressobj(9, zlib.DEFLATED, -15, 9, zlib.Z_DEFAULT_STRATEGY)
    body = full.compress(raw) + full.flush(zlib.Z_FINISH)
    if len(header) + len(body) + len(trailer) == size:
        return header + body + trailer
    for split in range(len(raw), -1, -1):
        c = zlib.compressobj(9, zlib.DEFLATED, -15, 9, zlib.Z_DEFAULT_STRATEGY)
        prefix = c.compress(raw[:split]) + c.flush(zlib.Z_SYNC_FLUSH)
        tail = stored(raw[split:], True)
        total = len(header) + len(prefix) + len(tail) + len(trailer)
        spare = size - total
        if spare >= 0 and spare % 5 == 0:
            empties = b"\x00\x00\x00\xff\xff" * (spare // 5)
            return header + prefix + empties + tail + trailer
    raise ValueError("cannot reach the IDAT size")


def make_png():
    img = chat_button_pixels()
    w, h = img.size
    data = img.tobytes()
    # Filter type 1 (Sub) on every row: it suits the horizontal gradient.
    raw = bytearray()
    stride = w * 3
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        raw.append(1)
        raw += bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(stride))
    raw = bytes(raw)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    text = b"Software\0" + GENERATOR.encode("latin-1")
    itxt_head = b"XML:com.adobe.xmp\0" + b"\0\0" + b"\0" + b"\0"
    itxt = itxt_head + xmp_packet(PNG_ITXT_SIZE - len(itxt_head))
    idat = deflate_exact(raw, PNG_IDAT_SIZE)
    out = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"tEXt", text)
           + png_chunk(b"iTXt", itxt) + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))
    if len(out) != PNG_FILE_SIZE:
        raise ValueError("PNG is %d bytes, not %d" % (len(out), PNG_FILE_SIZE))
    return out


# --------------------------------------------------------------------------
# contact_qr.jpg

def qr_code(link, mask=None):
    qr = qrcode.QRCode(version=5, error_correction=qrcode.constants.ERROR_CORRECT_H,
                       box_size=1, border=0, mask_pattern=mask)
    qr.add_data(qrcode.util.QRData(link.encode("ascii"), mode=qrcode.util.MODE_8BIT_BYTE))
    return qr


def qr_matrix(link, mask=None):
    """37 x 37 modules; mask None lets the encoder pick the pattern by its penalty rules."""
    qr = qr_code(link, mask)
    qr.make(fit=False)
    m = qr.get_matrix()
    if len(m) != 37:
        raise ValueError("expected a version 5 code")
    return m


def masks_by_penalty(link):
    """The eight mask patterns, best first by the standard's penalty score (the
    encoder's own choice comes first: it takes the first of the lowest)."""
    qr = qr_code(link)
    qr.make(fit=False)
    penalty = {}
    for mask in range(8):
        qr.makeImpl(True, mask)
        penalty[mask] = qrcode.util.lost_point(qr.modules)
    return sorted(range(8), key=lambda mask: (penalty[mask], mask))


class ValueNoise:
    """Smooth 2-D noise from a fixed-seed lattice, for wobbly crayon edges."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.uniform(-1.0, 1.0) for _ in range(cells + 2)] for _ in range(cells + 2)]

    def at(self, u, v):
        # u, v in [0, cells]
        i, j = int(u), int(v)
        fu, fv = u - i, v - j
        fu = fu * fu * (3 - 2 * fu)
        fv = fv * fv * (3 - 2 * fv)
        g = self.grid
        a = g[j][i] + (g[j][i + 1] - g[j][i]) * fu
        b = g[j + 1][i] + (g[j + 1][i + 1] - g[j + 1][i]) * fu
        return a + (b - a) * fv


CRAYON = (0.12, 0.08, 0.04, 0.25, 0.15, 0.10, 0.45)


QR_SIZE = 226
QR_MODULE = 5.8


def qr_pixels(m, texture=1.0, shift=(0.0, 0.0)):
    """The drawn code: modules `m`, crayon texture scaled by `texture`, the
    code moved by `shift` pixels from the centre."""
    n = len(m)
    size = QR_SIZE
    module = QR_MODULE
    margin = (size - n * module) / 2.0

    accents = {}
    for fx, fy in ((0, 0), (n - 7, 0), (0, n - 7)):
        for dy in range(2, 5):
            for dx in range(2, 5):
                accents[(fx + dx, fy + dy)] = (236, 78, 36)
    accents[(30, 30)] = (214, 28, 32)

    rng = random.Random(0xC0FFEE)
    wobble_x = ValueNoise(11, 48)
    wobble_y = ValueNoise(12, 48)
    shade = ValueNoise(13, 24)
    ink = (30, 72, 170)
    img = Image.new("RGB", (size, size), (255, 255, 255))
    pix = img.load()
    for y in range(size):
        for x in range(size):
            gu, gv = x / size * 47.0, y / size * 47.0
            u = (x + 0.5 - margin - shift[0]) / module + 0.16 * wobble_x.at(gu, gv)
            v = (y + 0.5 - margin - shift[1]) / module + 0.16 * wobble_y.at(gu, gv)
            col, row = math.floor(u), math.floor(v)
            grain = rng.random()
            if not (0 <= col < n and 0 <= row < n and m[row][col]):
                continue
            colour = accents.get((col, row), ink)
            # crayon strokes: diagonal streaks, patchy pressure, paper showing through
            streak = math.sin((x * 0.9 + y * 1.7) * 1.3 + 2.0 * shade.at(gu / 2, gv / 2))
            k = CRAYON[0] * streak + CRAYON[1] * shade.at(gu / 2, gv / 2)
            if grain < CRAYON[2]:
                k += CRAYON[3]
            elif grain < CRAYON[4]:
                k += CRAYON[5]
            k = max(-0.25, min(CRAYON[6], k)) * texture
            if k >= 0:
                c = tuple(int(cc + (255 - cc) * k) for cc in colour)
            else:
                c = tuple(int(cc * (1 + k)) for cc in colour)
            pix[x, y] = c
    return img


def jpeg_segments(data):
    """Splits a JPEG into (marker, segment bytes) up to SOS; then the rest."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    pos = 2
    segs = []
    while True:
        if data[pos] != 0xFF:
            raise ValueError("bad marker")
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xDA:
            return segs, data[pos:]
        segs.append((marker, data[pos:pos + 2 + length]))
        pos += 2 + length


def encode_jpeg(img):
    prefix = b"Software: " + GENERATOR.encode("ascii")
    best = None
    for quality in range(100, 0, -1):
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=quality, subsampling=2, optimize=False,
                 progressive=False, dpi=(120, 120))
        segs, rest = jpeg_segments(buf.getvalue())
        segs = [s for s in segs if s[0] != 0xFE]
        size = 2 + sum(len(s) for _, s in segs) + len(rest) + 4 + len(prefix)
        if size <= JPEG_FILE_SIZE:
            best = (segs, rest)
            break
    if best is None:
        raise ValueError("JPEG does not fit")
    segs, rest = best
    if segs[0][0] != 0xE0 or segs[0][1][4:9] != b"JFIF\0":
        raise ValueError("expected the JFIF header first")
    fixed = 2 + sum(len(s) for _, s in segs) + len(rest) + 4
    comment = prefix + b" " * (JPEG_FILE_SIZE - fixed - len(prefix))
    com = b"\xff\xfe" + struct.pack(">H", len(comment) + 2) + comment
    out = b"\xff\xd8" + segs[0][1] + com + b"".join(s for _, s in segs[1:]) + rest
    if len(out) != JPEG_FILE_SIZE:
        raise ValueError("JPEG is %d bytes" % len(out))
    return out


# The drawing is free in what no reader sees: the mask pattern, a sub-pixel
# placement and, last, how strong the crayon texture is. The code is drawn
# with each choice in this order until zbarimg reads it in every view a phone
# may get; the first that reads is kept, so a link gives the same bytes on
# every run. The encoder's own mask at full texture reads for most links.
TEXTURES = (1.0, 0.85, 0.7, 0.55, 0.4)
SHIFTS = ((0.0, 0.0), (0.5, 0.5))


def depth16(img):
    """The 5-6-5 colour a 16-bit display keeps, widened back to 8 bits."""
    five = [(v & 0xF8) | (v >> 5) for v in range(256)]
    six = [(v & 0xFC) | (v >> 6) for v in range(256)]
    return img.point(five + six + five)


def halftone_windows(img, size):
    """Windows' HALFTONE: each destination pixel gets the average colour of
    the source block that falls on it (as documented); PIL's BOX filter is
    exactly that area average."""
    return img.resize(size, Image.BOX)


def halftone_wine(img, size):
    """Wine's HALFTONE: bilinear interpolation between the four source pixels
    around x * (source / destination), measured to within half a colour level
    of its screen. The affine map is in PIL's pixel-centre coordinates."""
    sx, sy = img.width / size[0], img.height / size[1]
    return img.transform(size, Image.AFFINE, (sx, 0, 0.5 - 0.5 * sx, 0, sy, 0.5 - 0.5 * sy),
                         resample=Image.BILINEAR)


def picture_box_views(jpeg, box):
    """What the picture box shows of the code: decoded, then reduced to the
    box with HALFTONE as Windows and as Wine make it, on a 32-bit display and
    on a 16-bit one, where the device bitmap and the screen hold 5-6-5 colour."""
    img = Image.open(io.BytesIO(jpeg)).convert("RGB")
    size = (box, box)
    views = []
    for reduce in (halftone_windows, halftone_wine):
        views.append(reduce(img, size))
        views.append(depth16(reduce(depth16(img), size)))
    return views


def zbar_reads(zbarimg, link, jpeg, views):
    """True when zbarimg reads exactly `link` from the JPEG and from each view."""
    with tempfile.TemporaryDirectory(prefix="qingwu-qr-") as tmp:
        paths = [os.path.join(tmp, "code.jpg")]
        with open(paths[0], "wb") as f:
            f.write(jpeg)
        for i, view in enumerate(views):
            paths.append(os.path.join(tmp, "view%d.png" % i))
            view.save(paths[-1])
        try:
            r = subprocess.run([zbarimg, "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable"] + paths,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        except OSError as e:
            raise SystemExit("make_assets.py: cannot run %s (%s); Debian: zbar-tools" % (zbarimg, e))
    # one line per file that holds a code; a file without one prints nothing
    return r.stdout.split(b"\n") == [link.encode("ascii")] * len(paths) + [b""]


def qr_choices(link):
    for texture in TEXTURES:
        for mask in masks_by_penalty(link):
            for shift in SHIFTS:
                yield mask, texture, shift


def make_jpeg(link, zbarimg, box):
    """The contact QR code's JPEG, checked to read at its own size and in the
    picture box, `box` pixels square (CMake's QINGWU_PICTURE_BOX_SIZE)."""
    tried = 0
    for mask, texture, shift in qr_choices(link):
        tried += 1
        jpeg = encode_jpeg(qr_pixels(qr_matrix(link, mask), texture, shift))
        if zbar_reads(zbarimg, link, jpeg, picture_box_views(jpeg, box)):
            return jpeg
    raise SystemExit("make_assets.py: no drawing of the QR code for %s reads back with zbarimg "
                     "at %dx%d and reduced to %dx%d (%d choices of mask, placement and texture tried); "
                     "choose another WeChat link"
                     % (link, QR_SIZE, QR_SIZE, box, box, tried))


# --------------------------------------------------------------------------
# qingwu_icon.ico

ALPHA_LEVELS = [min(255, 16 * i) for i in range(17)]


def icon_pixels():
    """RGBA 32 x 32 with straight alpha quantised to 17 levels."""
    ss = 8
    s = 32 * ss
    cover = Image.new("L", (s, s), 0)
    gloss = Image.new("L", (s, s), 0)
    fold = Image.new("L", (s, s), 0)
    dc = ImageDraw.Draw(cover)
    dg = ImageDraw.Draw(gloss)
    df = ImageDraw.Draw(fold)

    def sc(pts):
        return [(x * ss, y * ss) for x, y in pts]

    # The bow: two flat loops meeting in a knot, with two tails below.
    left_loop = [(15.0, 14.5), (9.0, 7.0), (3.0, 5.5), (1.5, 10.5), (2.5, 17.5),
                 (6.0, 21.0), (15.0, 17.5)]
    right_loop = [(17.0, 14.5), (23.0, 7.0), (29.0, 5.5), (30.5, 10.5), (29.5, 17.5),
                  (26.0, 21.0), (17.0, 17.5)]
    left_tail = [(14.0, 17.0), (8.5, 29.5), (11.5, 28.0), (13.5, 30.5), (16.5, 19.0)]
    right_tail = [(18.0, 17.0), (23.5, 29.5), (20.5, 28.0), (18.5, 30.5), (15.5, 19.0)]
    for poly in (left_tail, right_tail, left_loop, right_loop):
        dc.polygon(sc(poly), fill=255)
    # the loops' open eyes, where the ribbon folds back
    left_eye = [(13.0, 15.0), (8.5, 10.5), (5.0, 9.5), (4.5, 13.0), (6.5, 17.0), (12.5, 16.5)]
    right_eye = [(19.0, 15.0), (23.5, 10.5), (27.0, 9.5), (27.5, 13.0), (25.5, 17.0), (19.5, 16.5)]
    for poly in (left_eye, right_eye):
        df.polygon(sc(poly), fill=255)
    # knot
    dc.rounded_rectangle([12.5 * ss, 12.5 * ss, 19.5 * ss, 19.5 * ss], radius=2 * ss, fill=255)
    # gloss on the upper edges of the loops
    dg.polygon(sc([(3.5, 7.0), (9.0, 8.0), (13.0, 12.5), (9.0, 9.8), (4.0, 9.0)]), fill=255)
    dg.polygon(sc([(28.5, 7.0), (23.0, 8.0), (19.0, 12.5), (23.0, 9.8), (28.0, 9.0)]), fill=255)
    dg.ellipse([13.8 * ss, 13.4 * ss, 17.6 * ss, 15.2 * ss], fill=255)

    shape = ImageChops.subtract(cover, fold)
    # a darker rim gives the ribbon a crisp edge at this size
    inner = shape.filter(ImageFilter.MinFilter(2 * ss - 1))
    rim = ImageChops.subtract(shape, inner).resize((32, 32), Image.BOX)
    shape = shape.resize((32, 32), Image.BOX)
    gloss = ImageChops.multiply(gloss, inner).filter(ImageFilter.GaussianBlur(ss / 2))
    gloss = gloss.resize((32, 32), Image.BOX)

    sky = (124, 210, 252)
    deep = (8, 46, 150)
    out = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    pix = out.load()
    for y in range(32):
        for x in range(32):
            a = shape.getpixel((x, y))
            q = ALPHA_LEVELS[min(16, (a + 8) // 16)]
            if q == 0:
                continue
            # sky-blue at the upper right to deep blue at the lower left
            t = max(0.0, min(1.0, ((31 - x) + y) / 62.0 * 1.25 - 0.12))
            c = lerp(sky, deep, t)
            c = lerp(c, (4, 24, 96), rim.getpixel((x, y)) / 255.0 * 0.55)
            c = lerp(c, (255, 255, 255), gloss.getpixel((x, y)) / 255.0 * 0.8)
            pix[x, y] = c + (q,)
    return out


def icon_image_bytes():
    img = icon_pixels()
    w = h = 32
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, w * h * 4, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            colour += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a < 128 else 0)
        mask += struct.pack(">I", bits)
    data = header + bytes(colour) + bytes(mask)
    if len(data) != ICON_IMAGE_SIZE:
        raise ValueError("icon image is %d bytes" % len(data))
    return data


def icon_entry(image):
    return struct.pack("<BBBBHHI", 32, 32, 0, 0, 1, 32, len(image))


def make_ico(image):
    return struct.pack("<HHH", 0, 1, 1) + icon_entry(image) + struct.pack("<I", 22) + image


def make_icon_group(image):
    # The resource form of the directory names the image by its resource ID.
    return struct.pack("<HHH", 0, 1, 1) + icon_entry(image) + struct.pack("<H", ICON_RESOURCE_ID)


# --------------------------------------------------------------------------

def write_file(path, data):
    # Always rewritten, so the build sees the outputs as newer than the inputs.
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--wechat-link", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--zbarimg", default="zbarimg", help="the QR reader that checks the code")
    ap.add_argument("--picture-box", type=int, required=True,
                    help="the picture box's size in pixels, where the code must read too")
    args = ap.parse_args(argv)
    link = args.wechat_link
    # 44 bytes is what a version 5-H code holds in byte mode.
    if not (len(link) == 44 and link.startswith("https://")
            and all(33 <= ord(c) <= 126 for c in link)):
        ap.error("the WeChat link must be a 44-byte printable ASCII https link")
    os.makedirs(args.out_dir, exist_ok=True)
    image = icon_image_bytes()
    outputs = {
        "chat_button.png": make_png(),
        "contact_qr.jpg": make_jpeg(link, args.zbarimg, args.picture_box),
        "qingwu_icon.ico": make_ico(image),
        "icon_image.bin": image,
        "icon_group.bin": make_icon_group(image),
    }
    for name, data in outputs.items():
        write_file(os.path.join(args.out_dir, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Writes the small pictures the picture loader tests and fuzz seeds use.

Run with Debian's python3 and python3-pil: /usr/bin/python3 make_fixtures.py
The output is deterministic, so rerunning it leaves the committed files as
they are unless the pictures below change.
"""
import io
import os
import struct
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "..", "fuzz", "seeds")
# The loader's limit on either side of a picture.
MAX_SIDE = 16384


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def save(name, data):
    """A test fixture, which also seeds the fuzzer."""
    write(os.path.join(HERE, name), data)
    seed(name, data)


def seed(name, data):
    write(os.path.join(SEEDS, name), data)


def encode(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def quadrants():
    # 8x8 blocks line up with JPEG's DCT blocks, so each quadrant keeps its
    # colour closely after lossy coding.
    image = Image.new("RGB", (16, 16))
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    for index, colour in enumerate(colours):
        x0, y0 = (index % 2) * 8, (index // 2) * 8
        for y in range(y0, y0 + 8):
            for x in range(x0, x0 + 8):
                image.putpixel((x, y), colour)
    return image


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(
        ">I", zlib.crc32(body) & 0xFFFFFFFF)


def blank_png(width, height):
    # Black 1-bit rows of zero bytes squeeze close to deflate's limit, so a
    # size plausibility check that trusts the file length too little would
    # refuse this valid picture.
    ihdr = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    rows = (b"\x00" * (1 + (width + 7) // 8)) * height
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", zlib.compress(rows, 9)) +
            png_chunk(b"IEND", b""))


def png_with_size(width, height):
    # A well-formed header and a single tiny IDAT: the dimensions alone must
    # be enough for the loader to refuse it.
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    idat = zlib.compress(b"\x00" * 16)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))


def jpeg_with_size(jpeg, width, height):
    data = bytearray(jpeg)
    # SOF0/SOF2 payload: length(2) precision(1) height(2) width(2).
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        at = data.find(marker)
        if at >= 0:
            struct.pack_into(">HH", data, at + 5, height, width)
            return bytes(data)
    raise SystemExit("no SOF marker")


def main():
    rgb_jpeg = encode(quadrants(), "JPEG", quality=95, subsampling=0)
    save("quadrants.jpg", rgb_jpeg)
    save("quadrants_progressive.jpg",
         encode(quadrants(), "JPEG", quality=95, subsampling=0,
                progressive=True))

    grey = Image.new("L", (16, 8))
    for y in range(8):
        for x in range(16):
            grey.putpixel((x, y), x * 16)
    save("grey.jpg", encode(grey, "JPEG", quality=95))

    rgb = Image.new("RGB", (3, 2))
    rgb.putdata([(255, 0, 0), (0, 255, 0), (0, 0, 255),
                 (0, 0, 0), (255, 255, 255), (18, 52, 86)])
    save("rgb.png", encode(rgb, "PNG"))

    rgba = Image.new("RGBA", (4, 1))
    rgba.putdata([(0, 0, 0, 0), (0, 0, 0, 128), (200, 100, 50, 255),
                  (10, 20, 30, 64)])
    save("alpha.png", encode(rgba, "PNG"))

    palette = Image.new("P", (2, 2))
    palette.putpalette([255, 0, 0, 0, 128, 255, 0, 0, 0])
    palette.putdata([0, 1, 2, 0])
    # Index 2 fully transparent: it must come out white.
    save("palette.png", encode(palette, "PNG", transparency=bytes([255, 255, 0])))

    save("blank.png", blank_png(1000, 1000))

    save("huge.png", png_with_size(100000, 100000))
    save("wide.png", png_with_size(MAX_SIDE + 1, 1))
    # Acceptable size, far too little pixel data behind it.
    save("starved.png", png_with_size(4096, 4096))
    save("huge.jpg", jpeg_with_size(rgb_jpeg, 65500, 65500))

    write_seeds(rgb_jpeg, encode(rgb, "PNG"))


def write_seeds(jpeg, png):
    """More shapes of input for the fuzzer to start from."""
    photo = Image.new("RGB", (33, 17))
    photo.putdata([((x * 7) % 256, (y * 15) % 256, (x * y) % 256)
                   for y in range(17) for x in range(33)])
    seed("subsampled.jpg", encode(photo, "JPEG", quality=75))
    seed("cmyk.jpg", encode(photo.convert("CMYK"), "JPEG", quality=75))
    seed("grey.png", encode(photo.convert("L"), "PNG"))
    seed("grey_alpha.png", encode(photo.convert("LA"), "PNG"))
    seed("deep.png", encode(photo.convert("L").convert("I").point(lambda v: v * 257).convert("I;16"), "PNG"))
    seed("photo.png", encode(photo, "PNG"))
    seed("truncated.jpg", jpeg[:len(jpeg) // 2])
    seed("truncated.png", png[:len(png) // 2])
    bad_crc = bytearray(png)
    bad_crc[-13] ^= 1  # last byte of the IDAT CRC, just before IEND
    seed("bad_crc.png", bytes(bad_crc))


if __name__ == "__main__":
    main()

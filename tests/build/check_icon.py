"""Checks the product's icon file as Windows will read it: within 32 KiB; 16, 20, 24, 32, 40, 48, 64 and 256
pixels, each at 32 bits a pixel with an alpha channel that it uses (transparent corners, an opaque middle);
up to 48 pixels as bitmaps (Windows XP reads no PNG image) whose AND mask is set just where the alpha
says transparent, 64 and 256 as PNG that decodes (checksums, header, data of the size the header gives);
and scripts/make-icon makes it byte for byte.
Usage: check_icon.py ICON_FILE SOURCE_DIR"""
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exe import PNG_SIGNATURE, icon_directory  # noqa: E402 (beside this file)

LIMIT = 32 * 1024
# size: how it is stored
WANTED = {16: "bitmap", 20: "bitmap", 24: "bitmap", 32: "bitmap", 40: "bitmap", 48: "bitmap", 64: "png",
          256: "png"}


def bitmap_alpha(image, side):
    """The alpha of each pixel, rows top down, and whether the AND mask is set where the alpha is below half."""
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", image, 0)
    if (header, width, height, planes, bits, compression) != (40, side, 2 * side, 1, 32, 0):
        raise ValueError("header %r" % ((header, width, height, planes, bits, compression),))
    colours = image[40:40 + side * side * 4]
    stride = (side + 31) // 32 * 4
    mask = image[40 + side * side * 4:]
    if len(mask) != stride * side:
        raise ValueError("mask of %d bytes, expected %d" % (len(mask), stride * side))
    alpha, agrees = [], True
    for row in range(side):  # bottom up in the file
        line = [colours[(row * side + x) * 4 + 3] for x in range(side)]
        for x, a in enumerate(line):
            masked = bool(mask[row * stride + x // 8] & (0x80 >> (x % 8)))
            agrees &= masked == (a < 128)
        alpha.insert(0, line)
    return alpha, agrees


def png_alpha(image, side):
    """The alpha of each pixel of an RGBA PNG (8 bits a channel), its filters undone, rows top down."""
    if not image.startswith(PNG_SIGNATURE):
        raise ValueError("no PNG signature")
    at, chunks = 8, []
    while at < len(image):
        length, = struct.unpack_from(">I", image, at)
        kind, body = image[at + 4:at + 8], image[at + 8:at + 8 + length]
        if struct.unpack_from(">I", image, at + 8 + length)[0] != zlib.crc32(kind + body):
            raise ValueError("bad checksum of chunk %r" % kind)
        chunks.append((kind, body))
        at += 12 + length
    header = struct.unpack(">IIBBBBB", chunks[0][1])
    if chunks[0][0] != b"IHDR" or header != (side, side, 8, 6, 0, 0, 0) or chunks[-1][0] != b"IEND":
        raise ValueError("chunks %r, header %r" % ([k for k, _ in chunks], header))
    data = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = side * 4
    if len(data) != side * (stride + 1):
        raise ValueError("%d bytes of data, expected %d" % (len(data), side * (stride + 1)))
    previous, alpha = bytearray(stride), []
    for row in range(side):
        kind, line = data[row * (stride + 1)], bytearray(data[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predicted = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            else:
                predicted = (0, left, up, (left + up) // 2)[kind]
            line[i] = (line[i] + predicted) & 0xFF
        alpha.append([line[x * 4 + 3] for x in range(side)])
        previous = line
    return alpha, True


def main():
    icon, source = sys.argv[1:3]
    data = open(icon, "rb").read()
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append("%s: got %r, expected %r" % (what, got, wanted))

    expect("at most %d bytes" % LIMIT, len(data) <= LIMIT, True)
    entries = icon_directory(data, 16)
    expect("sizes", [(w, h) for w, h, _, _, _, _ in entries], [(side, side) for side in WANTED])
    for width, _, planes, bits, size, offset in entries:
        image = data[offset:offset + size]
        kind = "png" if image.startswith(PNG_SIGNATURE) else "bitmap"
        what = "%dx%d" % (width, width)
        expect(what + " planes and bits", (planes, bits), (1, 32))
        expect(what + " stored as", kind, WANTED.get(width))
        try:
            alpha, mask_agrees = (png_alpha if kind == "png" else bitmap_alpha)(image, width)
        except (ValueError, struct.error, zlib.error) as error:
            expect(what + " reads", str(error), None)
            continue
        middle = width // 2
        expect(what + " alpha: corner, middle", (alpha[0][0], alpha[middle][middle]), (0, 255))
        expect(what + " AND mask set where the alpha is below half", mask_agrees, True)
        print("%s: %s, %d bytes" % (what, kind, size))
    made = subprocess.run([sys.executable, os.path.join(source, "scripts", "make-icon"), "--check"],
                          capture_output=True, text=True)
    print(made.stdout.strip())
    expect("scripts/make-icon --check", made.returncode, 0)
    for failure in failures:
        print("FAIL " + failure)
    print("%s: %d bytes; %s" % (icon, len(data), "FAILED" if failures else "as it should be"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

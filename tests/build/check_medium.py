"""Checks a release's CD image: read back with Debian's xorriso, its Joliet tree (which Windows reads) and
its ISO 9660 tree (for a reader without Joliet) hold the exe and autorun.inf and nothing else; the files
drawn out of it are the exe byte for byte and autorun.inf's text byte for byte (CR LF, ASCII). Read from the
image's own bytes: both volume descriptors carry the label, no boot record is there, and the volume's
dates and every directory record's date are one time in GMT (the one in TIME_FILE when given: the signing
time that make_release_builds.sh wrote).
With --same-as OTHER: OTHER, an image from another build of the same sources, is the same bytes.
Usage: check_medium.py IMAGE EXE LABEL PRODUCT_NAME [--time-file TIME_FILE] [--same-as OTHER]"""
import argparse
import calendar
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SECTOR = 2048
JOLIET_ESCAPES = (b"%/@", b"%/C", b"%/E")


def xorriso(*args):
    result = subprocess.run(["xorriso", "-no_rc", *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("xorriso %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def listing(image, tree):
    """The paths of one tree (norock: Joliet's, ecma119: ISO 9660's) as xorriso reads them."""
    out = xorriso("-read_fs", tree, "-indev", image, "-find", "/")
    return sorted(line.strip("'") for line in out.splitlines() if line.startswith("'"))


def descriptors(data):
    """The volume descriptors: [(type, sector's bytes)] up to the terminator."""
    found, at = [], 16 * SECTOR
    while at + SECTOR <= len(data):
        kind = data[at]
        if data[at + 1:at + 6] != b"CD001":
            raise ValueError("no volume descriptor at sector %d" % (at // SECTOR))
        found.append((kind, data[at:at + SECTOR]))
        if kind == 255:
            return found
        at += SECTOR
    raise ValueError("no descriptor set terminator")


def volume_time(text):
    """A descriptor's 17-byte date (digits, then the offset from GMT in quarter hours) as seconds, and the offset."""
    return calendar.timegm(time.strptime(text[:14].decode("ascii"), "%Y%m%d%H%M%S")), text[16]


def root_records(data, descriptor, joliet):
    """(name, date in seconds, offset from GMT) of the root directory and of each record in it."""
    root = descriptor[156:190]
    extent, length = struct.unpack_from("<I", root, 2)[0], struct.unpack_from("<I", root, 10)[0]

    def date(record):
        year, month, day, hour, minute, second, offset = struct.unpack_from("<BBBBBBb", record, 18)
        return calendar.timegm((1900 + year, month, day, hour, minute, second)), offset

    records = [("/",) + date(root)]
    at, end = extent * SECTOR, extent * SECTOR + length
    while at < end:
        size = data[at]
        if size == 0:  # records never cross a sector: the rest of this one is empty
            at = (at // SECTOR + 1) * SECTOR
            continue
        record = data[at:at + size]
        name = record[33:33 + record[32]]
        if name not in (b"\0", b"\1"):  # the folder itself and its parent
            records.append((name.decode("utf-16-be" if joliet else "ascii"),) + date(record))
        at += size
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("image", "exe", "label", "product_name"):
        parser.add_argument(name)
    parser.add_argument("--time-file")
    parser.add_argument("--same-as")
    args = parser.parse_args()
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append("%s: got %r, expected %r" % (what, got, wanted))

    exe_name = os.path.basename(args.exe)
    autorun = ("[autorun]\r\nopen=%s\r\nicon=%s,0\r\nlabel=%s\r\n" % (exe_name, exe_name, args.product_name)).encode("ascii")
    expect("Joliet tree", listing(args.image, "norock"), ["/", "/autorun.inf", "/" + exe_name])
    expect("ISO 9660 tree", listing(args.image, "ecma119"), ["/", "/AUTORUN.INF", "/" + exe_name.upper()])
    drawn = tempfile.mkdtemp(prefix="cardwick-medium.")
    try:
        xorriso("-osirrox", "on", "-read_fs", "norock", "-indev", args.image, "-extract", "/", drawn)
        for name, wanted in ((exe_name, open(args.exe, "rb").read()), ("autorun.inf", autorun)):
            path = os.path.join(drawn, name)
            got = open(path, "rb").read() if os.path.exists(path) else None
            expect("%s drawn out of the image, byte for byte" % name, got == wanted, True)
            if name == "autorun.inf" and got != wanted:
                print("autorun.inf on the image: %r" % got)
    finally:
        shutil.rmtree(drawn, ignore_errors=True)

    data = open(args.image, "rb").read()
    found = descriptors(data)
    primary = [d for kind, d in found if kind == 1]
    joliet = [d for kind, d in found if kind == 2 and d[88:91] in JOLIET_ESCAPES]
    expect("descriptor types: primary, Joliet, terminator", [kind for kind, _ in found], [1, 2, 255])
    expect("ISO 9660 label", primary[0][40:72].decode("ascii").rstrip() if primary else None, args.label)
    expect("Joliet label", joliet[0][40:72].decode("utf-16-be").rstrip() if joliet else None, args.label)
    dates = []
    if primary:
        created, modified = volume_time(primary[0][813:830]), volume_time(primary[0][830:847])
        dates += [("volume created",) + created, ("volume modified",) + modified]
        dates += root_records(data, primary[0], False)
    if joliet:
        dates += [("Joliet " + name, when, offset) for name, when, offset in root_records(data, joliet[0], True)]
    stamp = int(open(args.time_file).read()) if args.time_file else dates[0][1] if dates else None
    expect("dates and their offsets from GMT", [(what, when, offset) for what, when, offset in dates],
           [(what, stamp, 0) for what, _, _ in dates])
    if args.same_as:
        expect("the image of the other build, byte for byte", open(args.same_as, "rb").read() == data, True)

    print("%s: %d bytes, label %s, dated %s (%s)" % (args.image, len(data), args.label, stamp,
                                                    time.strftime("%Y-%m-%d %H:%M:%S GMT", time.gmtime(stamp or 0))))
    for failure in failures:
        print("FAIL " + failure)
    print("%s" % ("FAILED" if failures else "as it should be"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

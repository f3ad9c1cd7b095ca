"""Moves a copy of the launcher to another base address with its own relocation table and pins it there:
every fixup applied for the new base, the new ImageBase written and DYNAMIC_BASE cleared, so that the
loader keeps it where it was put. A copy that works there shows the table complete.
Usage: rebase.py EXE OUT BASE"""
import struct
import sys

from check_exe import DYNAMIC_BASE, Pe


def rebase(data, base):
    pe = Pe(data)
    if base % 0x10000:
        raise ValueError("a base of %#x is not on a 64 KB boundary" % base)
    delta = base - pe.image_base
    moved = bytearray(data)
    for at in pe.relocations():
        value = struct.unpack_from("<I", moved, at)[0]
        struct.pack_into("<I", moved, at, (value + delta) & 0xFFFFFFFF)
    struct.pack_into("<I", moved, pe.image_base_at, base)
    struct.pack_into("<H", moved, pe.dll_characteristics_at, pe.dll_characteristics & ~DYNAMIC_BASE)
    return bytes(moved)


def main():
    exe, out, base = sys.argv[1:4]
    with open(exe, "rb") as f:
        moved = rebase(f.read(), int(base, 0))
    with open(out, "wb") as f:
        f.write(moved)


if __name__ == "__main__":
    main()

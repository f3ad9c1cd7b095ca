"""Checks the shape of the built launcher: PE32 for i386, GUI subsystem 4.0, imports from KERNEL32,
USER32 and ADVAPI32 only, exactly its four resources in language 1033, no time stamp and no path of
the build machine; every resource the same bytes as in the .res that the host tests read; the load-time
protections and a relocation table that parses, with Debian's pesec's verdict beside.
With --host HOST, every web address and every dialog text that names the site names HOST. With --manifest
(a build with CARDWICK_MANIFEST on), one more resource: the application manifest, read back element by
element (execution level, supported systems, the common controls dependency, both DPI entries). With
--version-info (CARDWICK_VERSION_INFO on), one more: the version information, read back value by value.
With --icon FILE (the build's CARDWICK_ICON): one icon group more, the first in the resource directory (the
one Explorer shows), and an icon image for each of the file's: the group lists each image's size and depth
as the file does, each image is the file's bytes, a bitmap or a PNG of that size and depth. Without it, no
icon at all.
With --rsrc-page-from BYTES (the build's CARDWICK_RSRC_PAGE_FROM): for an archive of at least that many
bytes, .rsrc's data starts at a file offset that is a multiple of 4096, after fewer than 4096 zeroes that
end .idata; for a smaller one, .idata ends with its import tables, as the layout has it without that.
Usage: check_exe.py EXE LICENCE ARCHIVE SOURCE_DIR BUILD_DIR RES [--host HOST] [--manifest] [--version-info]
                    [--icon FILE] [--rsrc-page-from BYTES]"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

ASM_V1, ASM_V3, COMPAT = ("urn:schemas-microsoft-com:asm.v1", "urn:schemas-microsoft-com:asm.v3",
                          "urn:schemas-microsoft-com:compatibility.v1")
SETTINGS_2005, SETTINGS_2016 = ("http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                "http://schemas.microsoft.com/SMI/2016/WindowsSettings")
SUPPORTED_OS = {  # Vista, 7, 8, 8.1, 10 and 11
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
# The one dependency: version 6 of the common controls, for any processor, so that a 32-bit exe under
# WoW64 binds the 32-bit copy.
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                   "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
# Every element the manifest may hold, each once but for the supported systems: nothing more that could
# change how the exe runs.
MANIFEST_ELEMENTS = sorted("{%s}%s" % pair for pair in [
    (ASM_V1, "assembly"), (ASM_V3, "trustInfo"), (ASM_V3, "security"), (ASM_V3, "requestedPrivileges"),
    (ASM_V3, "requestedExecutionLevel"), (COMPAT, "compatibility"), (COMPAT, "application"),
    (ASM_V1, "dependency"), (ASM_V1, "dependentAssembly"), (ASM_V1, "assemblyIdentity"),
    (ASM_V3, "application"), (ASM_V3, "windowsSettings"), (SETTINGS_2005, "dpiAware"),
    (SETTINGS_2016, "dpiAwareness")]
    + [(COMPAT, "supportedOS")] * len(SUPPORTED_OS))

# The version information that a release carries: the product's names as the dialogs show them, the
# record's version, US English in code page 1252.
VERSION = "5.00.78.1"
VERSION_STRINGS = {
    "CompanyName": "Cardwick Mobile Software Ltd.",
    "FileDescription": "Cardwick Ostra Edition Setup",
    "FileVersion": VERSION,
    "InternalName": "cardwick_setup",
    "LegalCopyright": "Copyright (C) 2004-2026 Cardwick Mobile Software Ltd. All rights reserved.",
    "OriginalFilename": "cardwick_setup.exe",
    "ProductName": "Cardwick Ostra Edition",
    "ProductVersion": VERSION}
VS_FIXED = dict(signature=0xFEEF04BD, struct_version=0x10000, file_version=(5, 0, 78, 1),
                product_version=(5, 0, 78, 1), flags_mask=0x3F, flags=0, os=0x4, type=0x1, subtype=0, date=(0, 0))

DYNAMIC_BASE, NX_COMPAT, NO_SEH, TERMINAL_SERVER_AWARE = 0x0040, 0x0100, 0x0400, 0x8000
RELOCS_STRIPPED = 0x0001
SCN_MEM_EXECUTE, SCN_MEM_WRITE = 0x20000000, 0x80000000
RELOC_ABSOLUTE, RELOC_HIGHLOW = 0, 3
RT_ICON, RT_GROUP_ICON = 3, 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Pe:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        (self.machine, sections, self.timestamp, _, _, optional_size, self.characteristics) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.image_base_at = optional + 28
        self.dll_characteristics_at = optional + 70
        self.image_base = struct.unpack_from("<I", data, self.image_base_at)[0]
        self.image_size = struct.unpack_from("<I", data, optional + 56)[0]
        self.dll_characteristics = struct.unpack_from("<H", data, self.dll_characteristics_at)[0]
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.os_version = struct.unpack_from("<HH", data, optional + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(16)]
        self.sections = []
        self.rights = []  # (name, characteristics, bytes in the file)
        self.table = []  # (name, virtual size, file offset)
        for i in range(sections):
            at = optional + optional_size + 40 * i
            name, vsize, va, raw_size, raw = struct.unpack_from("<8sIIII", data, at)
            name = name.rstrip(b"\0").decode()
            self.sections.append((name, va, max(vsize, raw_size), raw))
            self.rights.append((name, struct.unpack_from("<I", data, at + 36)[0], data[raw:raw + raw_size]))
            self.table.append((name, vsize, raw))

    def offset(self, rva):
        for _, va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("RVA %#x outside every section" % rva)

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        dlls, at = [], self.offset(self.directories[1][0])
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if not any(descriptor):
                return dlls
            dlls.append(self.cstring(descriptor[3]))
            at += 20

    def import_tables_end(self):
        """The RVA just past the import tables: the descriptors, each DLL's name, lookup and address
        tables, and the hint and name of each function imported by name."""
        ends, at = [], self.offset(self.directories[1][0])
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            at += 20
            ends.append(self.directories[1][0] + at - self.offset(self.directories[1][0]))
            if not any(descriptor):
                return max(ends)
            lookup, _, _, name, addresses = descriptor
            ends.append(name + len(self.cstring(name)) + 1)
            for table in (lookup, addresses):
                entry = table
                while True:
                    value = struct.unpack_from("<I", self.data, self.offset(entry))[0]
                    entry += 4
                    if not value:
                        break
                    if not value & 0x80000000:  # by name: a 2-byte hint, then the name
                        ends.append(value + 2 + len(self.cstring(value + 2)) + 1)
                ends.append(entry)

    def relocations(self):
        """File offsets of the HIGHLOW fixups of the base relocation table, in table order. Raises
        ValueError for a block that does not parse, an entry of another type, padding that is not last in
        its block, or a fixup outside the file's section data."""
        rva, size = self.directories[5]
        if size == 0:
            return []
        fixups, at, end = [], self.offset(rva), self.offset(rva) + size
        while at < end:
            if end - at < 8:
                raise ValueError("%d bytes left after the last block" % (end - at))
            page, block = struct.unpack_from("<II", self.data, at)
            if page % 0x1000 or block < 8 or block % 4 or at + block > end:
                raise ValueError("block at %#x: page %#x, size %d" % (at, page, block))
            entries = struct.unpack_from("<%dH" % ((block - 8) // 2), self.data, at + 8)
            for i, entry in enumerate(entries):
                kind = entry >> 12
                if kind == RELOC_ABSOLUTE and i == len(entries) - 1:
                    continue
                if kind != RELOC_HIGHLOW:
                    raise ValueError("block of page %#x, entry %d: type %d" % (page, i, kind))
                target = self.offset(page + (entry & 0xFFF))
                if target + 4 > len(self.data):
                    raise ValueError("fixup at RVA %#x beyond the file" % (page + (entry & 0xFFF)))
                fixups.append(target)
            at += block
        return fixups

    def resources(self):
        """[(type, name, language, bytes)], a name being an int or a string."""
        base = self.offset(self.directories[2][0])
        found = []

        def entries(offset):
            stamp = struct.unpack_from("<I", self.data, base + offset + 4)[0]
            assert stamp == 0, "a resource directory carries a time stamp"
            named, ids = struct.unpack_from("<HH", self.data, base + offset + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
                if name & 0x80000000:
                    length = struct.unpack_from("<H", self.data, base + (name & 0x7FFFFFFF))[0]
                    start = base + (name & 0x7FFFFFFF) + 2
                    name = self.data[start:start + 2 * length].decode("utf-16-le")
                yield name, target

        for rtype, t in entries(0):
            for rname, n in entries(t & 0x7FFFFFFF):
                for language, leaf in entries(n & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self.offset(rva)
                    found.append((rtype, rname, language, self.data[at:at + size]))
        return found


def res_entries(data):
    """{(type, name): bytes} of a .res file, an ordinal type or name as in the exe's listing."""
    def name_or_id(at):
        if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while struct.unpack_from("<H", data, end)[0]:
            end += 2
        return data[at:end].decode("utf-16-le"), end + 2

    entries, at = {}, 0
    while at + 32 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        rtype, next_at = name_or_id(at + 8)
        rname, _ = name_or_id(next_at)
        if size:
            entries[(str(rtype), rname)] = data[at + header:at + header + size]
        at = (at + header + size + 3) & ~3
    return entries


def utf16z(data, at):
    """The NUL-terminated UTF-16 text at offset at, and the offset after its NUL."""
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def dialog_texts(body):
    """The control texts of a DIALOG (not DIALOGEX) template, in template order; an ordinal text as None."""
    def sz_or_ordinal(at):
        if body[at:at + 2] == b"\xff\xff":
            return None, at + 4
        return utf16z(body, at)

    style, _, count = struct.unpack_from("<IIH", body, 0)
    at = 18
    for _ in range(3):  # menu, class, title
        _, at = sz_or_ordinal(at)
    if style & 0x40:  # DS_SETFONT: point size and face name
        _, at = utf16z(body, at + 2)
    texts = []
    for _ in range(count):
        at = (at + 3) & ~3
        _, at = sz_or_ordinal(at + 18)  # style, extended style, x, y, cx, cy, id; then the class
        text, at = sz_or_ordinal(at)
        texts.append(text)
        at += 2 + struct.unpack_from("<H", body, at)[0]
    return texts


def version_nodes(data, at=0):
    """One node of a version resource and its children: (key, value bytes, text flag, [children])."""
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    key, value_at = utf16z(data, at + 6)
    value_at = (value_at + 3) & ~3
    size = value_length * 2 if text else value_length
    children, child = [], (value_at + size + 3) & ~3
    while child < at + length:
        node, child_length = version_nodes(data, child)
        children.append(node)
        child = (child + child_length + 3) & ~3
    return (key, data[value_at:value_at + size], text, children), length


def check_version_info(expect, body, dialog_texts_by_id):
    (key, fixed, _, children), length = version_nodes(body)
    expect("version resource root", (key, length), ("VS_VERSION_INFO", len(body)))
    fields = struct.unpack_from("<13I", fixed.ljust(52, b"\0"))
    expect("VS_FIXEDFILEINFO", dict(
        signature=fields[0], struct_version=fields[1],
        file_version=(fields[2] >> 16, fields[2] & 0xFFFF, fields[3] >> 16, fields[3] & 0xFFFF),
        product_version=(fields[4] >> 16, fields[4] & 0xFFFF, fields[5] >> 16, fields[5] & 0xFFFF),
        flags_mask=fields[6], flags=fields[7], os=fields[8], type=fields[9], subtype=fields[10],
        date=(fields[11], fields[12])), VS_FIXED)
    blocks = {name: grandchildren for name, _, _, grandchildren in children}
    expect("version blocks", sorted(blocks), ["StringFileInfo", "VarFileInfo"])
    tables = {name: strings for name, _, _, strings in blocks.get("StringFileInfo", [])}
    expect("string tables", sorted(tables), ["040904E4"])
    strings = {}
    for name, value, text, _ in tables.get("040904E4", []):
        strings[name] = value.decode("utf-16-le") if text else value
        print("version information: %s = %r" % (name, strings[name].rstrip("\0") if text else value))
    # The stored length counts the NUL: every value is its text and one NUL.
    expect("version strings", strings, {name: value + "\0" for name, value in VERSION_STRINGS.items()})
    product_version = strings.get("ProductVersion", "").rstrip("\0").split(".")
    expect("ProductVersion's numbers as the fixed version", [int(n) for n in product_version if n.isdigit()],
           list(VS_FIXED["product_version"]))
    translations = [struct.unpack("<" + "H" * (len(value) // 2), value)
                    for name, value, _, _ in blocks.get("VarFileInfo", []) if name == "Translation"]
    expect("Translation", translations, [(0x409, 1252)])
    licence = dialog_texts_by_id.get(102, [])
    expect("LegalCopyright is the licence dialog's copyright line", strings.get("LegalCopyright", "")[:-1],
           licence[3] if len(licence) > 3 else None)
    expect("ProductName is the name in the licence dialog's version label",
           strings.get("ProductName", "")[:-1] + " Version %s", licence[2] if len(licence) > 2 else None)


def icon_directory(data, entry_size):
    """The entries of an icon file's directory (entry_size 16) or of an icon group (14): (width, height,
    planes, bits, bytes, offset or id), 0 as a side read as 256."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon directory: %r" % ((reserved, kind),))
    entries = []
    for i in range(count):
        at = 6 + entry_size * i
        width, height, _, _, planes, bits, size = struct.unpack_from("<BBBBHHI", data, at)
        where = struct.unpack_from("<I" if entry_size == 16 else "<H", data, at + 12)[0]
        entries.append((width or 256, height or 256, planes, bits, size, where))
    return entries


def image_shape(image):
    """(kind, width, height, bits a pixel) of an icon image: a bitmap (its height counts the mask too) or a PNG."""
    if image.startswith(PNG_SIGNATURE):
        width, height, depth, colour = struct.unpack_from(">IIBB", image, 16)
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour, 0)
        return "png", width, height, depth * channels
    size, width, height, planes, bits = struct.unpack_from("<IiiHH", image, 0)
    if size != 40 or planes != 1:
        return "unknown", width, height, bits
    return "bitmap", width, height // 2, bits


def check_icon(expect, resources, icon_file):
    """The exe's icon group and images against the icon file; none at all without one."""
    groups = [(name, body) for rtype, name, _, body in resources if rtype == RT_GROUP_ICON]
    if icon_file is None:
        expect("icon groups", [name for name, _ in groups], [])
        return
    expect("icon groups, the first being the one Explorer shows", [name for name, _ in groups][:1], [1])
    wanted = open(icon_file, "rb").read()
    in_file = icon_directory(wanted, 16)
    group = icon_directory(groups[0][1], 14) if groups else []
    expect("the group's sizes and depths as in %s" % os.path.basename(icon_file),
           [entry[:4] for entry in group], [entry[:4] for entry in in_file])
    images = {name: body for rtype, name, _, body in resources if rtype == RT_ICON}
    for (width, height, _, bits, size, image_id), (_, _, _, _, file_size, offset) in zip(group, in_file):
        image = images.get(image_id, b"")
        what = "icon image %d (%dx%d)" % (image_id, width, height)
        expect(what + ": the file's bytes", image == wanted[offset:offset + file_size], True)
        expect(what + ": the size the group gives", size, len(image))
        kind, got_width, got_height, got_bits = image_shape(image)
        expect(what + ": a bitmap or a PNG of its size and depth", (kind != "unknown", got_width, got_height, got_bits),
               (True, width, height, bits))
        print("icon image %d: %dx%d, %d bits a pixel, %s of %d bytes" % (image_id, width, height, bits, kind, len(image)))


def check_host(expect, pe, dialog_texts_by_id, host):
    """The host name of every web address in the code's data and of every dialog text that names the site."""
    code_data = b"".join(body for name, _, body in pe.rights if name != ".rsrc")  # the licence may name sites
    urls = re.findall(rb"http://([A-Za-z0-9.-]+)/", code_data)
    expect("web addresses' host names", [u.decode() for u in urls], [host] * 2)
    named = []
    for dialog in (101, 102):
        for text in dialog_texts_by_id.get(dialog, []):
            named += re.findall(r"(?:connect to|Web site:) ([A-Za-z0-9.-]+)", text or "")
    expect("host names in the dialog texts", named, [host] * 3)


def check_manifest(expect, body):
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError as error:
        expect("manifest parses as XML", str(error), None)
        return
    expect("manifest elements", sorted(e.tag for e in root.iter()), MANIFEST_ELEMENTS)
    expect("manifest version", root.get("manifestVersion"), "1.0")
    level = root.find(".//{%s}requestedExecutionLevel" % ASM_V3)
    expect("requestedExecutionLevel", None if level is None else dict(level.attrib),
           {"level": "asInvoker", "uiAccess": "false"})
    expect("supportedOS ids", sorted(e.get("Id") for e in root.iter("{%s}supportedOS" % COMPAT)),
           sorted(SUPPORTED_OS))
    identity = root.find("{%s}dependency/{%s}dependentAssembly/{%s}assemblyIdentity" % (ASM_V1, ASM_V1, ASM_V1))
    expect("the dependency on the common controls", None if identity is None else dict(identity.attrib),
           COMMON_CONTROLS)
    # Where Windows reads them: the application's windowsSettings. Vista to 10 1511 read dpiAware; 10 1607
    # and later dpiAwareness, its list in order, the first mode they know.
    settings = "{%s}application/{%s}windowsSettings/" % (ASM_V3, ASM_V3)
    for what, path, wanted in (("dpiAware", "{%s}dpiAware" % SETTINGS_2005, "true"),
                               ("dpiAwareness", "{%s}dpiAwareness" % SETTINGS_2016, "PerMonitorV2, System")):
        element = root.find(settings + path)
        expect(what, None if element is None else (element.text or "").strip(), wanted)


def check_rsrc_offset(expect, pe, archive_size, page_from):
    """Where .rsrc's data starts in the file, for an archive of archive_size bytes (cmake/cardwick_setup.ld)."""
    table = {name: (vsize, raw) for name, vsize, raw in pe.table}
    if ".rsrc" not in table or ".idata" not in table:
        return
    idata_size, idata_raw = table[".idata"]
    idata_va = next(va for name, va, _, _ in pe.sections if name == ".idata")
    tail = idata_va + idata_size - pe.import_tables_end()
    rsrc_raw = table[".rsrc"][1]
    print(".rsrc's data at file offset %#x; %d bytes in .idata past its import tables" % (rsrc_raw, tail))
    if archive_size >= page_from:
        expect(".rsrc's file offset modulo 4096 (archive of %d bytes)" % archive_size, rsrc_raw % 4096, 0)
        expect("bytes past the import tables, fewer than 4096", 0 <= tail < 4096, True)
        at = idata_raw + idata_size - max(tail, 0)
        expect("bytes past the import tables all zero", pe.data[at:idata_raw + idata_size].strip(b"\0"), b"")
    else:
        # Sections end at 4-byte boundaries: a DLL's name may be followed by up to 3 bytes that round it.
        expect("bytes past the import tables (archive of %d bytes)" % archive_size, 0 <= tail < 4, True)


def pesec(exe):
    """Debian's pesec (package pev) on the exe: its verdict printed whole, the three flags it reads returned."""
    if shutil.which("pesec") is None:
        return "pesec not found: install Debian's pev (scripts/deps)"
    output = subprocess.run(["pesec", exe], capture_output=True, text=True).stdout
    print("pesec:\n" + output.rstrip())
    verdict = {}
    for line in output.splitlines():
        key, _, value = line.partition(":")
        if key.strip() in ("ASLR", "DEP/NX", "SEH"):
            verdict[key.strip()] = value.strip()
    return verdict


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("exe", "licence", "archive", "source", "build", "res"):
        parser.add_argument(name)
    parser.add_argument("--host")
    parser.add_argument("--manifest", action="store_true")
    parser.add_argument("--version-info", action="store_true")
    parser.add_argument("--icon")
    parser.add_argument("--rsrc-page-from", type=int)
    args = parser.parse_args()
    exe, licence, archive, source, build, res = args.exe, args.licence, args.archive, args.source, args.build, args.res
    data = open(exe, "rb").read()
    pe = Pe(data)
    failures = []
    checks = []

    def expect(what, got, wanted):
        checks.append(what)
        if got != wanted:
            failures.append("%s: got %r, expected %r" % (what, got, wanted))

    expect("machine", pe.machine, 0x14C)
    expect("optional header magic (PE32)", pe.magic, 0x10B)
    expect("subsystem (Windows GUI)", pe.subsystem, 2)
    expect("subsystem version", pe.subsystem_version, (4, 0))
    expect("time stamp", pe.timestamp, 0)
    expect("imported DLLs", sorted(d.upper() for d in pe.imports()), ["ADVAPI32.DLL", "KERNEL32.DLL", "USER32.DLL"])

    resources = pe.resources()
    inventory = [("5", 101, 1033), ("5", 102, 1033), ("LIC", 1007, 1033), ("SIS", 1011, 1033)]
    if args.manifest:
        inventory.append(("24", 1, 1033))  # RT_MANIFEST, the exe's manifest id
    if args.version_info:
        inventory.append(("16", 1, 1033))  # RT_VERSION
    if args.icon:
        inventory.append((str(RT_GROUP_ICON), 1, 1033))
        # windres numbers a group's images from 1 up
        inventory += [(str(RT_ICON), i + 1, 1033) for i in range(len(icon_directory(open(args.icon, "rb").read(), 16)))]
    expect("resources", sorted((str(t), n, l) for t, n, l, _ in resources), sorted(inventory))
    by_key = {(str(t), n): body for t, n, _, body in resources}
    texts = {dialog: dialog_texts(by_key[("5", dialog)]) for dialog in (101, 102) if ("5", dialog) in by_key}
    if args.manifest:
        check_manifest(expect, by_key.get(("24", 1), b""))
    if args.version_info:
        check_version_info(expect, by_key.get(("16", 1), b"\0" * 6), texts)
    check_icon(expect, resources, args.icon)
    if args.host:
        check_host(expect, pe, texts, args.host)
    expect("LIC 1007 bytes", by_key.get(("LIC", 1007)) == open(licence, "rb").read(), True)
    expect("SIS 1011 bytes", by_key.get(("SIS", 1011)) == open(archive, "rb").read(), True)
    for dialog, style, controls in ((101, 0x80C008C0, 7), (102, 0x80C800C0, 7)):
        body = by_key.get(("5", dialog), b"\0" * 18)
        expect("dialog %d style" % dialog, struct.unpack_from("<I", body, 0)[0], style)
        expect("dialog %d controls" % dialog, struct.unpack_from("<H", body, 8)[0], controls)
    compiled = res_entries(open(res, "rb").read())
    for key, body in sorted(by_key.items(), key=str):
        expect("resource %s/%s as in %s" % (key[0], key[1], os.path.basename(res)), compiled.get(key) == body, True)
    for path in {source, build}:
        for encoded in (path.encode(), path.encode("utf-16-le")):
            expect("build path %s in the exe" % path, encoded in data, False)

    # The layout of cmake/cardwick_setup.ld: code and texts in .text, the import tables in .idata, which the
    # loader writes. A section more is a 512-byte block more in the file; one both writable and executable
    # would undo NX_COMPAT for its pages.
    expect("sections", [name for name, _, _ in pe.rights], [".text", ".bss", ".idata", ".rsrc", ".reloc"])
    expect("executable sections", [name for name, rights, _ in pe.rights if rights & SCN_MEM_EXECUTE], [".text"])
    expect("sections both writable and executable",
           [name for name, rights, _ in pe.rights if rights & SCN_MEM_EXECUTE and rights & SCN_MEM_WRITE], [])
    if args.rsrc_page_from is not None:
        check_rsrc_offset(expect, pe, len(by_key.get(("SIS", 1011), b"")), args.rsrc_page_from)
    expect("relocations stripped", bool(pe.characteristics & RELOCS_STRIPPED), False)
    for name, bit in (("DYNAMIC_BASE", DYNAMIC_BASE), ("NX_COMPAT", NX_COMPAT), ("NO_SEH", NO_SEH),
                      ("TERMINAL_SERVER_AWARE", TERMINAL_SERVER_AWARE)):
        expect(name, bool(pe.dll_characteristics & bit), True)
    try:
        fixups = pe.relocations()
    except ValueError as error:
        fixups = []
        expect("relocation table", str(error), "every block parsing")
    expect("relocation table holds fixups", len(fixups) > 0, True)
    outside = ["%#x" % struct.unpack_from("<I", data, at)[0] for at in fixups
               if not pe.image_base <= struct.unpack_from("<I", data, at)[0] < pe.image_base + pe.image_size]
    expect("fixed-up addresses outside the image", outside, [])
    expect("pesec's verdict", pesec(exe), {"ASLR": "yes", "DEP/NX": "yes", "SEH": "no"})

    payload = len(by_key.get(("LIC", 1007), b"")) + len(by_key.get(("SIS", 1011), b""))
    print("%s: %d bytes, %d beyond the licence and archive; %d relocations" % (exe, len(data), len(data) - payload,
                                                                              len(fixups)))
    for failure in failures:
        print("FAIL " + failure)
    print("%d passed, %d failed" % (len(checks) - len(failures), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

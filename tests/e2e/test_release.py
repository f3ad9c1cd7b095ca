"""Builds of the release preset under Wine (manifest, version information and icon on), signed and unsigned,
as tests/build/make_release_builds.sh makes them (ctest's release_builds) in the build tree's release/: the
current common controls, the Install road, no DLL from the exe's folder, the dialogs at 96 and 144 dpi
beside the windows preset's, with a screenshot of each look in build/windows/screens/<kind>/, and the CD
image started as AutoPlay starts it."""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import unittest

import test_image
from harness import (ARCH, BUILD, IDC_INSTALL, LAUNCHER, LICENCE_TITLE, MAIN_TITLE, MANIFEST, RECORD, RECORD_KEY,
                     SCRATCH, TOOLS_WIN, InstallCase, StandinLog, WineTest, copy_booted, read_bytes, read_settings,
                     wait_until)

RELEASE = os.path.join(BUILD, "release")
SIGNED = os.path.join(RELEASE, "signed-a", "cardwick_setup.exe")
SIGNED_IMAGE = os.path.join(RELEASE, "signed-a", "cardwick_ostra.iso")
UNSIGNED = os.path.join(RELEASE, "unsigned", "cardwick_setup.exe")
SCREENS = os.path.join(BUILD, "screens", ARCH)
# The face each build's templates name, at 8 points: the release takes the shell's dialog face.
LOOKS = {"release": (UNSIGNED, "MS Shell Dlg"), "windows": (LAUNCHER, "MS Shell Dlg" if MANIFEST else "MS Sans Serif")}
# Dialog sizes in dialog units, as the templates give them.
TEMPLATES = {MAIN_TITLE: (306, 127), LICENCE_TITLE: (290, 245)}


def mul_div(number, numerator, denominator):
    """MulDiv: the product over the divisor, rounded half away from zero, as the dialog manager scales."""
    return (2 * number * numerator + denominator) // (2 * denominator)


class ReleaseTest(InstallCase):
    def setUp(self):
        self.assertTrue(os.path.isfile(self.launcher), "%s is missing: run ctest's release_builds" % self.launcher)
        super().setUp()


class SignedTest(ReleaseTest):
    launcher = SIGNED

    def test_the_signed_exe_takes_the_current_controls_shows_the_menu_and_the_licence_and_exits(self):
        launcher = self.launch(env={"WINEDEBUG": "warn+debugstr,+loaddll"})
        menu = self.window(MAIN_TITLE)
        self.assertEqual(IDC_INSTALL, self.focused_id(menu), "the focus is on Install")
        with open(launcher.stderr_path, "rb") as f:
            controls = [line.decode("latin-1").split('L"', 1)[1].split('"', 1)[0].replace("\\\\", "\\").lower()
                        for line in f if b"Loaded L" in line and b"comctl32.dll" in line.lower()]
        self.assertTrue(controls, "the common controls are loaded")
        for path in controls:  # Wine's side-by-side copy of version 6, never the system folder's version 5
            self.assertIn("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.", path)
        licence = self.install("No")
        self.assertEqual(menu["hwnd"], licence["owner"])
        self.check_licence(licence)
        self.no_window(LICENCE_TITLE)
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])
        self.assertIsNone(self.reg_values(RECORD_KEY), "No wrote nothing")
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())


class UnsignedTest(ReleaseTest):
    launcher = UNSIGNED

    def test_the_release_exe_hands_off_and_records_on_yes(self):
        self.register_installer()
        self.launch(env=self.installer_env())
        self.install()
        self.assertEqual(RECORD, self.road_ends())
        self.check_handed_archive()
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])


class ReleaseDllSearchTest(test_image.DllSearchTest):
    """The release exe loads the common controls by name: still none from its own folder, on any road."""
    launcher = UNSIGNED

    def setUp(self):
        self.assertTrue(os.path.isfile(self.launcher), "%s is missing: run ctest's release_builds" % self.launcher)
        super().setUp()


def icon_images(path):
    """{side: (BGRA pixels top down, AND mask bits top down as a list)} of an icon file's bitmap images."""
    data = read_bytes(path)
    images = {}
    for i in range(struct.unpack_from("<H", data, 4)[0]):
        side, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        image = data[offset:offset + size]
        if not image.startswith(b"\x28\0\0\0"):
            continue  # a PNG image
        stride, colours = (side + 31) // 32 * 4, image[40:40 + side * side * 4]
        rows = [colours[r * side * 4:(r + 1) * side * 4] for r in range(side)][::-1]
        mask = image[40 + side * side * 4:]
        masked = [bool(mask[r * stride + x // 8] & (0x80 >> (x % 8))) for r in range(side) for x in range(side)]
        masked = [masked[r * side:(r + 1) * side] for r in range(side)][::-1]
        images[side] = (b"".join(rows), [bit for row in masked for bit in row])
    return images


class DiscTest(ReleaseTest):
    """The signed build's CD image as users receive it: its files, read back with xorriso, on a read-only CD
    drive D:, and its autorun.inf read and its open= started as AutoPlay does (tools/autoplay.c)."""
    launcher = SIGNED

    def test_autoplay_starts_the_launcher_with_its_icon_and_it_installs_from_the_disc(self):
        self.assertTrue(os.path.isfile(SIGNED_IMAGE), "%s is missing: run ctest's release_builds" % SIGNED_IMAGE)
        settings = read_settings(os.path.dirname(SIGNED_IMAGE))
        disc = os.path.join(SCRATCH, "disc")
        shutil.rmtree(disc, ignore_errors=True)
        os.makedirs(disc)
        subprocess.run(["xorriso", "-no_rc", "-osirrox", "on", "-read_fs", "norock", "-indev", SIGNED_IMAGE,
                        "-extract", "/", disc], check=True, capture_output=True)
        self.assertEqual(["autorun.inf", "cardwick_setup.exe"], sorted(os.listdir(disc)))
        self.assertTrue(read_bytes(SIGNED) == read_bytes(os.path.join(disc, "cardwick_setup.exe")), "the signed exe")
        sums = {name: hashlib.sha256(read_bytes(os.path.join(disc, name))).hexdigest() for name in os.listdir(disc)}
        mount = self.cd_drive(disc)
        self.register_installer()
        autoplay = StandinLog(self, "autoplay")
        # The whole road: the archive cannot go on the disc, so into a folder under temp; nothing on the drive.
        run = self.install_through_temp(self.work, disc, exe=TOOLS_WIN + "\\autoplay.exe", args=("D:\\",),
                                        env={"CARDWICK_AUTOPLAY_LOG": autoplay.windows_path()})
        self.assertEqual({"open": "cardwick_setup.exe", "icon": "cardwick_setup.exe,0", "label": settings["product_name"],
                          "command": "D:\\cardwick_setup.exe", "folder": "D:\\"},
                         {key: autoplay.field(key) for key in ("open", "icon", "label", "command", "folder")})
        icons = icon_images(settings["icon_file"])
        self.assertEqual([(32, 32, icons[32][0]), (16, 16, icons[16][0])], self.window_icons(MAIN_TITLE),
                         "the menu's big and small icons on its X window are the icon file's")
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # Exit
        self.assertEqual(0, run.wait_exit(), "AutoPlay's start ends with the launcher's exit code")
        self.assertEqual("0", autoplay.field("exit"))
        self.check_shell_icon("D:\\cardwick_setup.exe", icons)
        self.assertEqual(sums, {name: hashlib.sha256(read_bytes(os.path.join(mount, name))).hexdigest()
                                for name in os.listdir(mount)}, "the drive holds the image's files as they were")

    def window_icons(self, title):
        """[(width, height, BGRA pixels)] of _NET_WM_ICON on the window's X window, where Wine puts WM_SETICON's:
        the big icon first, then the small one (measured), so a swap of the two shows."""
        out = subprocess.run(["xprop", "-id", self.x_window(title), "-notype", "-f", "_NET_WM_ICON", "32c",
                              "_NET_WM_ICON"], env=self.env(), capture_output=True, text=True).stdout
        values = [int(v) for v in out.partition("=")[2].replace(",", " ").split() if v.isdigit()]
        icons, at = [], 0
        while at + 2 <= len(values):
            width, height = values[at:at + 2]
            icons.append((width, height, struct.pack("<%dI" % (width * height), *values[at + 2:at + 2 + width * height])))
            at += 2 + width * height
        return icons

    def shown_icons(self, *args):
        """What tools/shell_icon.c prints, by kind."""
        out = self.wine(TOOLS_WIN + "\\shell_icon.exe", *args).stdout
        return {entry["kind"]: entry for entry in (json.loads(line) for line in out.splitlines() if line.startswith("{"))}

    def check_shell_icon(self, path, icons):
        """The shell's icons of the exe (ExtractIconEx, tools/shell_icon.c): one group, whose large icon is the
        file's 32x32 image byte for byte. Its small one Wine 8 makes from the 16x16 image's AND mask and
        another image's colours (measured): there its outline must be that mask."""
        shown = self.shown_icons(path)
        self.assertEqual(1, shown["groups"]["count"], "one icon group")
        large, small = (bytes.fromhex(shown[kind].get("bgra", "")) for kind in ("large", "small"))
        self.assertEqual((32, 32), (shown["large"]["width"], shown["large"]["height"]))
        self.assertTrue(icons[32][0] == large, "the shell's large icon is the file's 32x32 image")
        self.assertEqual((16, 16), (shown["small"]["width"], shown["small"]["height"]))
        if small != icons[16][0]:
            self.assertEqual([0 if masked else 255 for masked in icons[16][1]], list(small[3::4]),
                             "the shell's small icon has the outline of the file's 16x16 image")


class LooksTest(WineTest):
    """Each look at 96 dpi, then in a copy at 144: every dialog as large as its font's dialog base units make
    its template (so the texts are measured in the dialog's own font), every static text and button holding
    its text whole, and the release's main menu about one and a half times its size at 96 dpi."""

    def setUp(self):
        for exe, _ in LOOKS.values():
            self.assertTrue(os.path.isfile(exe), "%s is missing: run ctest's release_builds" % exe)
        super().setUp()
        os.makedirs(SCREENS, exist_ok=True)

    def measure(self, title, face):
        """The window, its controls and what their texts need in the face at 8 points."""
        window = self.window(title)
        out = self.wine(TOOLS_WIN + "\\probe.exe", "fit", face, "8").stdout
        entries = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
        font = next(e for e in entries if e["kind"] == "font")
        needs = {e["hwnd"]: e["need"] for e in entries if e["kind"] == "fit"}
        return window, font, needs

    def screenshot(self, title, name):
        path = os.path.join(SCREENS, name)
        subprocess.run(["import", "-window", self.x_window(title), path], env=self.env(), check=True, timeout=30)
        return path

    def check_fit(self, window, font, needs, look, dpi):
        """What the dialog's size and each text's room say, all together; an empty list when all holds."""
        problems = []
        left, top, right, bottom = window["client"]
        units = TEMPLATES[window["text"]]
        want = (mul_div(units[0], font["base"][0], 4), mul_div(units[1], font["base"][1], 8))
        if (right - left, bottom - top) != want:
            problems.append("%s at %d dpi, %r: client %dx%d, its template in %s's base units %r gives %dx%d" % (
                look, dpi, window["text"], right - left, bottom - top, font["face"], font["base"], *want))
        for control in window["controls"]:
            if control["hwnd"] not in needs:
                continue
            left, top, right, bottom = control["client"]
            need = needs[control["hwnd"]]
            if need[0] > right - left or need[1] > bottom - top:
                problems.append("%s at %d dpi: %r needs %dx%d, has %dx%d" % (
                    look, dpi, control["text"], need[0], need[1], right - left, bottom - top))
        return problems

    def look_at(self, look, dpi):
        """Menu and licence of one look: measured, checked and kept as screenshots; gives the menu's client size."""
        exe, face = LOOKS[look]
        launcher = self.launch(exe=exe)
        menu, font, needs = self.measure(MAIN_TITLE, face)
        self.assertEqual(dpi, font["dpi"])
        problems = self.check_fit(menu, font, needs, look, dpi)
        self.shots.append(self.screenshot(MAIN_TITLE, "%s-%d-menu.png" % (look, dpi)))
        self.open_licence()
        licence, font, needs = self.measure(LICENCE_TITLE, face)
        problems += self.check_fit(licence, font, needs, look, dpi)
        self.shots.append(self.screenshot(LICENCE_TITLE, "%s-%d-licence.png" % (look, dpi)))
        self.keys(LICENCE_TITLE, "Tab", "Return")  # No
        self.no_window(LICENCE_TITLE)
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())
        self.problems += problems
        left, top, right, bottom = menu["client"]
        return right - left, bottom - top

    def test_each_look_at_96_and_144_dpi_holds_its_texts_and_scales(self):
        self.problems, self.shots, sizes = [], [], {}
        for dpi in (96, 144):
            if dpi != 96:
                self.stop_wine(restart=False)
                copy_booted(dpi)
                os.makedirs(self.work)
                self.start_wine()
            # Wine draws the title bars itself on a display without a window manager, as in the README's pictures.
            self.reg_add("HKCU\\Software\\Wine\\X11 Driver", "Decorated", "N")
            for look in LOOKS:
                sizes[look, dpi] = self.look_at(look, dpi)
        print("\nmain menu client sizes: %s\nscreenshots: %s" % (
            ", ".join("%s at %d dpi %dx%d" % (look, dpi, *size) for (look, dpi), size in sorted(sizes.items())),
            " ".join(self.shots)))
        self.assertEqual([], self.problems)
        ratio = [big / small for big, small in zip(sizes["release", 144], sizes["release", 96])]
        self.assertTrue(all(1.35 <= r <= 1.65 for r in ratio), "release menu at 144 dpi over 96: %r" % ratio)


if __name__ == "__main__":
    unittest.main()

"""Builds of the release preset under Wine (manifest and version information on), signed and unsigned, as
tests/build/make_release_builds.sh makes them (ctest's release_builds) in the build tree's release/: the
current common controls, the Install road, no DLL from the exe's folder, and the dialogs at 96 and 144 dpi
beside the windows preset's, with a screenshot of each look in build/windows/screens/<kind>/."""
import json
import os
import subprocess
import unittest

import test_image
from harness import (ARCH, BUILD, IDC_INSTALL, LAUNCHER, LICENCE_TITLE, MAIN_TITLE, MANIFEST, RECORD, RECORD_KEY,
                     TOOLS_WIN, InstallCase, WineTest, copy_booted, wait_until)

RELEASE = os.path.join(BUILD, "release")
SIGNED = os.path.join(RELEASE, "signed-a", "cardwick_setup.exe")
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
                self.stop_wine()
                copy_booted(dpi)
                os.makedirs(self.work)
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

"""Builds of the release preset under Wine (manifest and version information on), signed and unsigned, as
tests/e2e/make_release_builds.sh makes them (ctest's release_builds) in the build tree's release/."""
import os
import unittest

from harness import BUILD, LICENSE, MAIN_TITLE, RECORD_KEY, SCRATCH, WineTest, host_to_windows, wait_until
from test_install import INSTALLER, RECORD

RELEASE = os.path.join(BUILD, "release")


class ReleaseTest(WineTest):
    def setUp(self):
        self.assertTrue(os.path.isfile(self.launcher), "%s is missing: run ctest's release_builds" % self.launcher)
        super().setUp()


class SignedTest(ReleaseTest):
    launcher = os.path.join(RELEASE, "signed-a", "cardwick_setup.exe")

    def test_the_signed_exe_shows_the_menu_and_the_licence_and_exits(self):
        launcher = self.launch()
        menu = self.window(MAIN_TITLE)
        self.assertEqual(1000, self.focused_id(menu), "the focus is on Install")
        self.keys(MAIN_TITLE, "Return")
        licence = self.window("Cardwick")
        self.assertEqual(menu["hwnd"], licence["owner"])
        with open(LICENSE, "rb") as f:
            self.assertEqual(f.read().decode("ascii"), self.control(licence, 1006)["text"])
        self.assertEqual("Cardwick Ostra Edition Version 5.00", self.control(licence, 1007)["text"])
        self.keys("Cardwick", "Tab", "Return")  # No
        self.no_window("Cardwick")
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])
        self.assertIsNone(self.reg_values(RECORD_KEY), "No wrote nothing")
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())


class UnsignedTest(ReleaseTest):
    launcher = os.path.join(RELEASE, "unsigned", "cardwick_setup.exe")

    @staticmethod
    def read(path):
        if not os.path.exists(path):
            return ""
        with open(path, encoding="latin-1") as f:
            return f.read()

    def test_the_release_exe_hands_off_and_records_on_yes(self):
        log = os.path.join(SCRATCH, "release.installer.log")
        if os.path.exists(log):
            os.remove(log)
        self.associate(".sis", "cardwick.phone", '"%s" "%%1"' % INSTALLER)
        self.launch(env={"CARDWICK_INSTALLER_LOG": host_to_windows(log), "CARDWICK_INSTALLER_MS": "0",
                         "CARDWICK_INSTALLER_EXIT": "0"})
        self.keys(MAIN_TITLE, "Return")
        self.window("Cardwick")
        self.keys("Cardwick", "Return")  # Yes
        wait_until("the stand-in installer to end", lambda: "done=1" in self.read(log), 30)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        wait_until("the archive to go", lambda: not os.path.exists(os.path.join(self.work, "cardwick_ostra.jar")), 10)
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])


if __name__ == "__main__":
    unittest.main()

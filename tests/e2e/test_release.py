"""Builds of the release preset under Wine (manifest and version information on), signed and unsigned, as
tests/build/make_release_builds.sh makes them (ctest's release_builds) in the build tree's release/."""
import os
import unittest

from harness import BUILD, IDC_INSTALL, MAIN_TITLE, RECORD, RECORD_KEY, InstallCase

RELEASE = os.path.join(BUILD, "release")


class ReleaseTest(InstallCase):
    def setUp(self):
        self.assertTrue(os.path.isfile(self.launcher), "%s is missing: run ctest's release_builds" % self.launcher)
        super().setUp()


class SignedTest(ReleaseTest):
    launcher = os.path.join(RELEASE, "signed-a", "cardwick_setup.exe")

    def test_the_signed_exe_shows_the_menu_and_the_licence_and_exits(self):
        launcher = self.launch()
        menu = self.window(MAIN_TITLE)
        self.assertEqual(IDC_INSTALL, self.focused_id(menu), "the focus is on Install")
        licence = self.install("No")
        self.assertEqual(menu["hwnd"], licence["owner"])
        self.check_licence(licence)
        self.no_window("Cardwick")
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])
        self.assertIsNone(self.reg_values(RECORD_KEY), "No wrote nothing")
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())


class UnsignedTest(ReleaseTest):
    launcher = os.path.join(RELEASE, "unsigned", "cardwick_setup.exe")

    def test_the_release_exe_hands_off_and_records_on_yes(self):
        self.register_installer()
        self.launch(env=self.installer_env())
        self.install()
        self.assertEqual(RECORD, self.road_ends())
        self.check_handed_archive()
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])


if __name__ == "__main__":
    unittest.main()

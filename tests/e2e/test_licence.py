"""The licence agreement dialog of the real launcher under Wine."""
import os
import unittest

from harness import (IDC_LICENSE_TEXT, IDC_VERSION_LABEL, IDYES, LICENCE_TITLE, LICENSE_TEXT, MAIN_TITLE, RECORD_KEY,
                     VERSION_TEXT, WEB_HOST, WineTest)

ES_READONLY = 0x0800


class LicenceTest(WineTest):
    def test_install_shows_the_licence_over_the_disabled_menu(self):
        self.launch()
        menu = self.window(MAIN_TITLE)
        licence = self.open_licence()
        self.assertEqual(menu["hwnd"], licence["owner"])
        self.assertEqual(menu["client"][:2], licence["client"][:2],
                         "the licence's client area starts at the main menu's client origin")
        self.assertEqual(IDYES, self.focused_id(licence), "the focus is on Yes")
        self.assertFalse(self.window(MAIN_TITLE)["enabled"], "the main menu is disabled meanwhile")
        self.check_licence(licence)
        self.assertTrue(self.control(licence, IDC_LICENSE_TEXT)["style"] & ES_READONLY)
        self.assertIn("Web site: " + WEB_HOST, [c["text"] for c in licence["controls"]])
        self.assertEqual([], os.listdir(self.work), "the licence comes from the exe: no file is written for it")

    def test_only_yes_and_no_end_it(self):
        launcher = self.launch()
        licence = self.open_licence()
        self.keys(LICENCE_TITLE, "Escape", "alt+F4")
        self.post(licence["hwnd"], 0x0112, 0xF060)  # WM_SYSCOMMAND SC_CLOSE: the close box, the menu's Close
        self.post(licence["hwnd"], 0x0010)  # WM_CLOSE
        licence = self.window(LICENCE_TITLE)
        self.assertFalse(self.window(MAIN_TITLE)["enabled"])
        self.keys(LICENCE_TITLE, "Tab", "Return")  # No
        self.no_window(LICENCE_TITLE)
        self.assertTrue(self.window(MAIN_TITLE)["enabled"], "the main menu is enabled again")
        self.assertEqual([], os.listdir(self.work), "nothing was extracted")
        self.assertIsNone(self.reg_values(RECORD_KEY), "nothing was written to the registry")

        licence = self.open_licence()  # a second Install shows it again, formatted afresh
        self.assertEqual(VERSION_TEXT, self.control(licence, IDC_VERSION_LABEL)["text"])
        self.assertEqual(IDYES, self.focused_id(licence))
        self.keys(LICENCE_TITLE, "Tab", "Tab", "x", "y", "BackSpace", "Delete")  # into the read-only text box
        licence = self.window(LICENCE_TITLE)
        self.assertEqual(IDC_LICENSE_TEXT, self.focused_id(licence))
        self.assertEqual(LICENSE_TEXT, self.control(licence, IDC_LICENSE_TEXT)["text"], "typing changes nothing")
        self.keys(LICENCE_TITLE, "Return")  # the default button, Yes, from the text box
        self.no_window(LICENCE_TITLE)
        self.assertTrue(launcher.running())
        self.assertTrue(self.reg_values(RECORD_KEY), "Yes went on to the installation record")


if __name__ == "__main__":
    unittest.main()

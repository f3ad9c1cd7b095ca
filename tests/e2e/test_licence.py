"""The licence agreement dialog of the real launcher under Wine."""
import os
import unittest

from harness import LICENSE, MAIN_TITLE, RECORD_KEY, WineTest

ES_READONLY = 0x0800


class LicenceTest(WineTest):
    def open_licence(self):
        self.keys(MAIN_TITLE, "Return")
        return self.window("Cardwick")

    def test_install_shows_the_licence_over_the_disabled_menu(self):
        self.launch()
        menu = self.window(MAIN_TITLE)
        licence = self.open_licence()
        self.assertEqual(menu["hwnd"], licence["owner"])
        self.assertEqual(menu["client"][:2], licence["client"][:2],
                         "the licence's client area starts at the main menu's client origin")
        self.assertEqual(6, self.focused_id(licence), "the focus is on Yes")
        self.assertFalse(self.window(MAIN_TITLE)["enabled"], "the main menu is disabled meanwhile")
        box = self.control(licence, 1006)
        with open(LICENSE, "rb") as f:
            self.assertEqual(f.read().decode("ascii"), box["text"], "the box holds the LIC resource")
        self.assertTrue(box["style"] & ES_READONLY)
        self.assertEqual("Cardwick Ostra Edition Version 5.00", self.control(licence, 1007)["text"])
        self.assertEqual([], os.listdir(self.work), "the licence comes from the exe: no file is written for it")

    def test_only_yes_and_no_end_it(self):
        launcher = self.launch()
        licence = self.open_licence()
        self.keys("Cardwick", "Escape", "alt+F4")
        self.post(licence["hwnd"], 0x0112, 0xF060)  # WM_SYSCOMMAND SC_CLOSE: the close box, the menu's Close
        self.post(licence["hwnd"], 0x0010)  # WM_CLOSE
        licence = self.window("Cardwick")
        self.assertFalse(self.window(MAIN_TITLE)["enabled"])
        self.keys("Cardwick", "Tab", "Return")  # No
        self.no_window("Cardwick")
        self.assertTrue(self.window(MAIN_TITLE)["enabled"], "the main menu is enabled again")
        self.assertEqual([], os.listdir(self.work), "nothing was extracted")
        self.assertIsNone(self.reg_values(RECORD_KEY), "nothing was written to the registry")

        licence = self.open_licence()  # a second Install shows it again, formatted afresh
        self.assertEqual("Cardwick Ostra Edition Version 5.00", self.control(licence, 1007)["text"])
        self.assertEqual(6, self.focused_id(licence))
        self.keys("Cardwick", "Tab", "Tab", "x", "y", "BackSpace", "Delete")  # into the read-only text box
        licence = self.window("Cardwick")
        self.assertEqual(1006, self.focused_id(licence))
        with open(LICENSE, "rb") as f:
            self.assertEqual(f.read().decode("ascii"), self.control(licence, 1006)["text"], "typing changes nothing")
        self.keys("Cardwick", "Return")  # the default button, Yes, from the text box
        self.no_window("Cardwick")
        self.assertTrue(launcher.running())
        self.assertTrue(self.reg_values(RECORD_KEY), "Yes went on to the installation record")


if __name__ == "__main__":
    unittest.main()

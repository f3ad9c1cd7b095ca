"""The main menu of the real launcher under Wine."""
import unittest

from harness import (IDC_DOCUMENTATION, IDC_EXIT, IDC_INSTALL, IDC_INSTALL_HINT, IDC_SUPPORT, LICENCE_TITLE, MAIN_TITLE,
                     WEB_HOST, WineTest)

DOCUMENTATION_TEXT = ("Press the Documentation button to connect to %s and view the on-line documentation for "
                      "Cardwick Ostra edition." % WEB_HOST)
SUPPORT_TEXT = "Press the Support button to connect to %s and view the Cardwick support information." % WEB_HOST
# id, class, style, x, y, width, height (dialog units), text
CONTROLS = [
    (IDC_INSTALL, "Button", 0x50010001, 7, 7, 61, 14, "Install"),
    (IDC_DOCUMENTATION, "Button", 0x50010000, 7, 40, 61, 14, "Documentation"),
    (IDC_SUPPORT, "Button", 0x50010000, 7, 73, 61, 14, "Support"),
    (IDC_INSTALL_HINT, "Static", 0x50020000, 79, 7, 220, 24, "Press the Install button to install Cardwick on your Phone."),
    (-1, "Static", 0x50020000, 79, 40, 220, 24, DOCUMENTATION_TEXT),
    (-1, "Static", 0x50020000, 79, 73, 220, 24, SUPPORT_TEXT),
    (IDC_EXIT, "Button", 0x50010000, 7, 105, 61, 14, "Exit"),
]
DIALOG_STYLE = 0x80C008C0
SCREEN = (1024, 768)


class MainMenuTest(WineTest):
    def test_appears_centred_with_its_title_controls_and_focus_on_install(self):
        for args in ([], ["/S", "--install", "C:\\elsewhere", "-x"]):
            with self.subTest(args=args):
                self.launch(args=args)
                menu = self.window(MAIN_TITLE)
                self.assertEqual(DIALOG_STYLE, menu["style"] & DIALOG_STYLE, hex(menu["style"]))
                self.assertEqual(0, menu["owner"])
                left, top, right, bottom = menu["rect"]
                self.assertLessEqual(abs((left + right) - SCREEN[0]), 2, "centred across: %r" % menu["rect"])
                self.assertLessEqual(abs((top + bottom) - SCREEN[1]), 2, "centred down: %r" % menu["rect"])
                self.assertEqual(IDC_INSTALL, self.focused_id(menu), "the focus is on Install")
                self.check_controls(menu)
                self.keys(MAIN_TITLE, "Tab", "Tab", "Tab", "Return")
                self.assertEqual(0, self.launchers[-1].wait_exit())

    def check_controls(self, menu):
        got = menu["controls"]
        self.assertEqual(len(CONTROLS), len(got), [c["text"] for c in got])
        cl, ct, cr, cb = menu["client"]
        # Pixels per dialog unit, from the client area of 306 x 127 units.
        ux, uy = (cr - cl) / 306.0, (cb - ct) / 127.0
        for expected, control in zip(CONTROLS, got):
            cid, cls, style, x, y, w, h, text = expected
            row = "control %d %r" % (cid, text)
            self.assertEqual(cid, control["id"], row)
            self.assertEqual(cls, control["class"], row)
            self.assertEqual(style, control["style"], row)
            self.assertTrue(control["text"].startswith(text), row + ": " + control["text"])
            self.assertTrue(control["enabled"] and control["visible"], row)
            l, t, r, b = control["rect"]
            for got_px, units, scale, name in ((l - cl, x, ux, "x"), (t - ct, y, uy, "y"),
                                               (r - l, w, ux, "width"), (b - t, h, uy, "height")):
                self.assertLessEqual(abs(got_px - units * scale), 2, "%s %s: %d px for %d units" % (row, name, got_px, units))

    def test_escape_and_alt_f4_leave_it_open_and_exit_ends_with_zero(self):
        launcher = self.launch()
        self.keys(MAIN_TITLE, "Escape", "alt+F4", "Escape")
        menu = self.window(MAIN_TITLE)
        self.assertTrue(launcher.running())
        self.post(menu["hwnd"], 0x0112, 0xF060)  # WM_SYSCOMMAND, SC_CLOSE: a close request
        self.window(MAIN_TITLE)
        self.assertTrue(launcher.running())
        self.assertEqual(1, len([w for w in self.windows() if w["text"] == MAIN_TITLE]))
        self.keys(MAIN_TITLE, "shift+Tab", "Return")  # from Install back round to Exit
        self.assertEqual(0, launcher.wait_exit())

    def test_enter_at_once_presses_install(self):
        self.launch()
        self.keys(MAIN_TITLE, "Return")
        licence = self.window(LICENCE_TITLE)
        self.assertEqual(0x80C800C0, licence["style"] & 0x80C800C0)


if __name__ == "__main__":
    unittest.main()

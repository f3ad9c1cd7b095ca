"""The wait for the phone installer under Wine: what other programs send is answered, the main menu stays
drawn, its buttons greyed, and the clicks and keys given meanwhile are dropped."""
import subprocess
import time
import unittest

from harness import (IDC_DOCUMENTATION, IDC_EXIT, IDC_INSTALL, IDC_SUPPORT, LICENCE_TITLE, MAIN_TITLE,
                     RECORD, TIMED_DEBUG, TOOLS_WIN, InstallCase, driver, wait_until)

# The share of the menu's pixels that may differ from the menu as first drawn (a focus cue at most), and
# by how much a channel may differ. The remains of the licence dialog took over a tenth of the menu.
DIFFERENT_AT_MOST = 0.01
CHANNEL_TOLERANCE = 48


class WaitTest(InstallCase):
    def test_an_installer_that_broadcasts_is_answered_and_waited_for(self):
        self.register_installer()
        launcher = self.launch(env=dict(self.installer_env(ms=1000, broadcast=True), WINEDEBUG=TIMED_DEBUG))
        self.install()
        wait_until("the stand-in installer to broadcast", lambda: self.field("broadcast_sent"), 30)
        # SendMessageA has no timeout of its own: a launcher that takes no sent messages would hang it for good.
        wait_until("the broadcast to return (every top-level window answered)",
                   lambda: self.field("broadcast_returned"), 15)
        self.assertEqual(RECORD, self.road_ends(timeout=15))
        self.window(MAIN_TITLE)
        self.check_polled(launcher)  # once a second while the installer lived, the broadcast's time included

    def screenshot(self, rect):
        """The screen's pixels over a rectangle [left, top, right, bottom], as RGB bytes."""
        left, top, right, bottom = rect
        geometry = "%dx%d+%d+%d" % (right - left, bottom - top, left, top)
        return subprocess.run(["import", "-window", "root", "-crop", geometry, "-depth", "8", "rgb:-"],
                              env=self.env(), capture_output=True, check=True, timeout=30).stdout

    @staticmethod
    def differing(shot, reference):
        """The share of pixels in which some channel differs by more than the tolerance."""
        assert shot and len(shot) == len(reference), (len(shot), len(reference))
        count = 0
        for i in range(0, len(shot), 3):
            if any(abs(shot[i + k] - reference[i + k]) > CHANNEL_TOLERANCE for k in range(3)):
                count += 1
        return count / (len(shot) // 3)

    def assert_drawn_as(self, reference, rect, when):
        share = self.differing(self.screenshot(rect), reference)
        self.assertLessEqual(share, DIFFERENT_AT_MOST,
                             "%.1f%% of the main menu's pixels differ from the menu first drawn, %s" % (share * 100, when))

    def test_the_main_menu_stays_drawn_during_a_long_wait(self):
        self.register_installer()
        # Managed by a window manager, as on a desktop (the prefix has them unmanaged, for speed): there
        # the licence dialog's remains stay on the menu unless the menu paints itself.
        driver.x11_driver(self.env(), "Managed", "Y")
        self.addCleanup(driver.x11_driver, self.env(), "Managed", "N")
        self.launch(env=self.installer_env(until=self.release))  # runs until the test is done with the wait
        time.sleep(1)
        # The client area: the frame and caption change with activation, and Wine or a window manager draws them.
        rect = self.window(MAIN_TITLE)["client"]
        before = self.screenshot(rect)
        self.install()
        started = int(wait_until("the stand-in installer to start", lambda: self.field("started"), 30))
        time.sleep(max(0.0, started / 1000.0 + 1.5 - time.time()))
        self.assertIsNone(self.field("done"), "the installer still runs")
        # Before any probe, whose questions are sent messages that the menu answers.
        self.assert_drawn_as(before, rect, "1.5 s into the wait, where the licence dialog was")
        self.assertNotIn(LICENCE_TITLE, [w["text"] for w in self.windows()], "the licence dialog is gone")

        # Another program's window over most of the menu, for a while, then gone.
        left, top, right, bottom = rect
        cover = subprocess.Popen(["wine", TOOLS_WIN + "\\probe.exe", "cover", str(left + 20), str(top + 10),
                                  str(right - left - 40), str(bottom - top - 20), "3000"],
                                 env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (cover.kill(), cover.wait(10), cover.stdout.close()))
        self.assertEqual(b"shown", cover.stdout.readline().strip())
        wait_until("the window over the menu to be on the screen",
                   lambda: self.differing(self.screenshot(rect), before) > 0.5, 2.5)
        self.assertEqual(0, cover.wait(30))
        time.sleep(1)
        self.assertIsNone(self.field("done"), "the installer still runs")
        self.assert_drawn_as(before, rect, "once a window over it has gone")

        self.release_installer()
        self.assertEqual(RECORD, self.road_ends())
        self.assert_drawn_as(before, rect, "after the wait")


class BusyMenuTest(InstallCase):
    """From the Yes to the end of the wait the menu's buttons are disabled, and the clicks and keys given
    meanwhile are dropped when it ends: none of them brings the licence back, starts the installer again or
    ends the menu. The installer runs until the test has given them."""

    def buttons(self):
        menu = self.window(MAIN_TITLE)
        return menu, {i: self.control(menu, i) for i in (IDC_INSTALL, IDC_DOCUMENTATION, IDC_SUPPORT, IDC_EXIT)}

    def click(self, control):
        """A click of the left mouse button in the middle of a control, as the user gives it."""
        left, top, right, bottom = control["rect"]
        driver.click(self.env(), (left + right) // 2, (top + bottom) // 2)
        time.sleep(0.3)

    def start_busy(self):
        """Install, Yes, and the installer running: gives the launcher."""
        self.register_installer()
        launcher = self.launch(env=self.installer_env(until=self.release))
        self.install()
        wait_until("the stand-in installer to start", lambda: self.field("started"), 30)
        return launcher

    def assert_still_waiting(self, what):
        self.assertIsNone(self.field("done"), "the installer still runs after %s" % what)

    def test_clicks_on_install_and_exit_and_an_enter_during_the_wait_are_dropped(self):
        launcher = self.start_busy()
        _, buttons = self.buttons()
        self.assertEqual({i: 0 for i in buttons}, {i: c["enabled"] for i, c in buttons.items()},
                         "the four buttons read as disabled during the wait")
        self.click(buttons[IDC_INSTALL])
        self.click(buttons[IDC_EXIT])
        self.keys(MAIN_TITLE, "Return")
        self.assert_still_waiting("the clicks and the key")
        self.assertNotIn(LICENCE_TITLE, [w["text"] for w in self.windows()], "no Install runs inside the wait")

        self.release_installer()
        self.assertEqual(RECORD, self.road_ends(timeout=30))
        menu, buttons = self.buttons()
        self.assertEqual({i: 1 for i in buttons}, {i: c["enabled"] for i, c in buttons.items()},
                         "enabled again once the wait has ended")
        self.assertEqual(IDC_INSTALL, self.focused_id(menu), "the focus on Install, as after any Install")
        time.sleep(2)  # what a carried-out click or key would have shown by now
        self.assertNotIn(LICENCE_TITLE, [w["text"] for w in self.windows()], "no licence after the wait")
        self.assertTrue(launcher.running(), "the click on Exit did not end the menu")
        self.assertEqual(1, len(self.installer.values("started")), "the installer ran once")

        self.click(self.buttons()[1][IDC_EXIT])
        self.assertEqual(0, launcher.wait_exit(20), "the menu answers Exit after the wait")

    def test_an_enter_during_the_wait_is_dropped_and_the_next_one_is_taken(self):
        launcher = self.start_busy()
        self.keys(MAIN_TITLE, "Return")
        time.sleep(1)
        self.assert_still_waiting("the key")
        self.release_installer()
        self.road_ends(timeout=30)
        time.sleep(2)
        self.assertNotIn(LICENCE_TITLE, [w["text"] for w in self.windows()], "the Enter given meanwhile is gone")
        self.window(MAIN_TITLE)
        self.keys(MAIN_TITLE, "Return")  # Install has the focus again
        self.window(LICENCE_TITLE)
        self.keys(LICENCE_TITLE, "Tab", "Return")
        self.no_window(LICENCE_TITLE)
        self.assertEqual(1, len(self.installer.values("started")))
        self.assertTrue(launcher.running())

if __name__ == "__main__":
    unittest.main()

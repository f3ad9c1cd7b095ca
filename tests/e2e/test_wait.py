"""The wait for the phone installer under Wine: what other programs send is answered, input waits."""
import math
import os
import time
import unittest

from harness import MAIN_TITLE, RECORD, RECORD_KEY, InstallCase, wait_until


class WaitTest(InstallCase):
    def test_an_installer_that_broadcasts_is_answered_and_waited_for(self):
        self.register_installer()
        launcher = self.launch(env=self.installer_env(ms=1000, broadcast=True))
        self.install()
        wait_until("the stand-in installer to broadcast", lambda: self.field("broadcast_sent"), 30)
        # SendMessageA has no timeout of its own: a launcher that takes no sent messages would hang it for good.
        wait_until("the broadcast to return (every top-level window answered)",
                   lambda: self.field("broadcast_returned"), 15)
        wait_until("the installer to end", lambda: self.field("done"), 15)
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.window(MAIN_TITLE)
        # Polled at once and then once a second while the installer lived, a little longer than it ran.
        ran = (int(self.field("ended")) - int(self.field("started"))) / 1000.0
        sleeps = [line for line in launcher.debug_lines() if "Sleeping for a second" in line]
        self.assertTrue(math.floor(ran) + 1 <= len(sleeps) <= math.ceil(ran) + 1,
                        "%d debug lines for an installer that ran %.2f s: %r" % (len(sleeps), ran, sleeps))

    def test_a_key_pressed_during_the_wait_is_taken_after_it(self):
        self.register_installer()
        self.launch(env=self.installer_env(ms=3000))
        self.install()
        wait_until("the stand-in installer to start", lambda: self.field("started"), 30)
        self.keys(MAIN_TITLE, "Return")  # Install has the focus again
        time.sleep(1)
        self.assertIsNone(self.field("done"), "the installer still runs")
        self.assertNotIn("Cardwick", [w["text"] for w in self.windows()], "no Install runs inside the wait")
        wait_until("the installer to end", lambda: self.field("done"), 15)
        self.window("Cardwick")  # then the menu takes the key: the licence once more
        self.keys("Cardwick", "Tab", "Return")
        self.no_window("Cardwick")
        self.assertEqual(1, len([k for k, _ in self.entries() if k == "started"]))


if __name__ == "__main__":
    unittest.main()

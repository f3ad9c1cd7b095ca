"""The Install road of the real launcher under Wine: licence, hand-off, wait, record."""
import os
import unittest

from harness import ARCHIVE, MAIN_TITLE, RECORD_KEY, SCRATCH, TOOLS_WIN, WineTest, host_to_windows, wait_until

INSTALLER = TOOLS_WIN + "\\standin_installer.exe"
RECORD = {
    "Installed Edition": ("REG_SZ", "Ostra Trial"),
    "Installed Version": ("REG_SZ", "5.00.78.1"),
    "User Name": ("REG_SZ", ""),
}


class InstallCase(WineTest):
    """What the Install tests share: the stand-in installer's log, and the walk through the licence."""

    def setUp(self):
        super().setUp()
        self.log = os.path.join(SCRATCH, self.id().split(".")[-1] + ".installer.log")
        for path in (self.log, self.log + ".jar"):
            if os.path.exists(path):
                os.remove(path)

    def installer_env(self, ms=0, code=0):
        return {"CARDWICK_INSTALLER_LOG": host_to_windows(self.log), "CARDWICK_INSTALLER_MS": str(ms),
                "CARDWICK_INSTALLER_EXIT": str(code)}

    def entries(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="latin-1") as f:
            return [line.rstrip("\n").split("=", 1) for line in f if "=" in line]

    def field(self, key, index=-1):
        values = [v for k, v in self.entries() if k == key]
        return values[index] if values else None

    def install(self, answer="Return"):
        self.keys(MAIN_TITLE, "Return")
        self.window("Cardwick")
        if answer == "No":
            self.keys("Cardwick", "Tab", "Return")
        else:
            self.keys("Cardwick", "Return")

    def archive_in(self, folder):
        return os.path.join(folder, "cardwick_ostra.jar")


class InstallTest(InstallCase):
    def test_the_installer_gets_the_archive_and_the_archive_goes_when_it_ends(self):
        folder = os.path.join(self.work, "Long Folder Name", "Cardwick Setup")
        os.makedirs(folder)
        self.associate(".sis", "cardwick.phone", '"%s" "%%1"' % INSTALLER)
        # About three seconds in all with Wine's start-up: polled running at 0, 1 and 2 s, ended by 3 s.
        launcher = self.launch(cwd=folder, env=self.installer_env(ms=2000, code=3))
        self.install()
        wait_until("the stand-in installer to start", lambda: self.field("copied"), 30)
        self.assertTrue(os.path.exists(self.archive_in(folder)), "the archive is there while the installer runs")
        arg = self.field("arg")
        self.assertNotIn(" ", arg, "a short path")
        self.assertTrue(arg.upper().endswith(".JAR"), arg)
        self.assertEqual('"%s" "%s"' % (INSTALLER, arg), self.field("cmdline"))
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower())
        self.assertEqual("200172", self.field("size"))
        with open(ARCHIVE, "rb") as expected, open(self.log + ".jar", "rb") as got:
            self.assertTrue(expected.read() == got.read(), "the archive is the SIS resource byte for byte")
        wait_until("the installer to end", lambda: self.field("done"), 30)
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(folder)), 10)
        self.window(MAIN_TITLE)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        sleeps = [line for line in launcher.debug_lines() if "Sleeping for a second" in line]
        self.assertEqual(3, len(sleeps), launcher.debug_lines())
        self.assertEqual('"Sleeping for a second.....\\n"', sleeps[0])

    def test_without_a_placeholder_the_short_path_is_appended(self):
        self.associate(".sis", "cardwick.phone", '"%s" /install' % INSTALLER)
        self.launch(env=self.installer_env())
        self.install()
        wait_until("the installer", lambda: self.field("done"), 30)
        arg = self.field("arg")
        self.assertEqual('"%s" /install %s' % (INSTALLER, arg), self.field("cmdline"))
        self.assertTrue(arg.upper().endswith(".JAR") and " " not in arg, arg)
        self.assertEqual("200172", self.field("size"), "the appended path names the archive")
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)

    def test_two_installs_hand_off_twice_and_no_hands_off_nothing(self):
        self.associate(".sis", "cardwick.phone", '"%s" "%%1"' % INSTALLER)
        launcher = self.launch(env=self.installer_env())
        self.install("No")
        self.no_window("Cardwick")
        self.assertEqual([], self.entries())
        self.assertIsNone(self.reg_values(RECORD_KEY))
        for run in (1, 2):
            self.install()
            wait_until("hand-off %d" % run, lambda: len([k for k, _ in self.entries() if k == "done"]) == run, 30)
            wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)
            self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.keys(MAIN_TITLE, "shift+Tab", "Return")
        self.assertEqual(0, launcher.wait_exit())

    def test_no_installer_registered_still_records(self):
        self.launch()
        self.install()
        self.no_window("Cardwick")
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertTrue(os.path.exists(self.archive_in(self.work)), "the archive stays")
        self.assertEqual([MAIN_TITLE], [w["text"] for w in self.windows()])

    def test_an_installer_that_cannot_start_gets_a_box_then_the_record(self):
        command = '"C:\\nowhere\\phone installer.exe" "%1"'
        self.associate(".sis", "cardwick.phone", command)
        self.launch()
        self.install()
        box = self.window("Cardwick - Setup")
        self.assertEqual(0, box["owner"])
        texts = [c["text"] for c in box["controls"]]
        self.assertEqual(1, len([c for c in box["controls"] if c["class"] == "Button"]), texts)
        self.assertIn("OK", texts)
        message = [t for t in texts if t.startswith("Could not start ")]
        self.assertEqual(1, len(message), texts)
        self.assertTrue(message[0].startswith('Could not start "C:\\nowhere\\phone installer.exe" "C:\\'), message[0])
        self.assertTrue(self.window(MAIN_TITLE)["enabled"], "the box has no owner")
        self.keys("Cardwick - Setup", "Return")
        self.no_window("Cardwick - Setup")
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertTrue(os.path.exists(self.archive_in(self.work)), "the archive stays")


if __name__ == "__main__":
    unittest.main()

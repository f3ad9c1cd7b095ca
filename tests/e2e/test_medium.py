"""The Install road where the working folder cannot take the archive: a read-only CD drive, a working folder
so deep that the archive's path would pass 259 characters. The archive goes into a folder of the run's own
under the user's temp folder, and that folder goes with it."""
import getpass
import os
import re
import unittest

from harness import ARCHIVE_NAME, LICENSE_TEXT, PREFIX, SCRATCH, InstallCase, host_to_windows, run_quietly, wait_until

# "CW", the launcher's process id in hex, the try's number: the first try, in a temp folder with none of ours.
OWN_FOLDER = re.compile(r"^CW[0-9A-F]{1,8}\.0$")


class MediumTest(InstallCase):
    def setUp(self):
        super().setUp()
        self.register_installer()
        # Wine's TEMP in a prefix made by this user.
        self.temp = os.path.join(PREFIX, "drive_c", "users", getpass.getuser(), "Temp")
        self.assertTrue(os.path.isdir(self.temp), self.temp)
        self.temp_before = sorted(os.listdir(self.temp))

    def install_through_temp(self, cwd, medium):
        """The whole road from `cwd`, whose folder `medium` (a host path) never holds anything of this run:
        the licence, the archive whole in a new folder under temp, the installer started there on its short
        path, archive and folder gone at the end, the record."""
        before = sorted(os.listdir(medium))
        self.launch(cwd=cwd, env=self.installer_env(ms=1500))
        self.assertEqual(LICENSE_TEXT, self.accept(), "the licence is shown")
        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 30)
        ours = sorted(set(os.listdir(self.temp)) - set(self.temp_before))
        self.assertEqual(1, len(ours), "one folder of ours under temp: %r" % ours)
        self.assertRegex(ours[0], OWN_FOLDER)
        folder = os.path.join(self.temp, ours[0])
        self.assertEqual([ARCHIVE_NAME], os.listdir(folder), "the archive alone is in it")
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower(), "the installer starts there")
        arg = self.field("arg")
        self.assertTrue(arg.isascii() and " " not in arg, "a short path: %r" % arg)
        self.assertTrue(arg.lower().startswith(host_to_windows(folder).lower() + "\\"), arg)
        self.check_handed_archive()
        self.assertEqual(before, sorted(os.listdir(medium)), "nothing is written on the medium")
        self.assertTrue(self.road_ends(folder))
        wait_until("our folder to go", lambda: not os.path.exists(folder), 10)
        self.assertEqual(self.temp_before, sorted(os.listdir(self.temp)), "nothing is left in temp")
        self.assertEqual(before, sorted(os.listdir(medium)), "nothing is left on the medium")

    def test_from_a_read_only_cd(self):
        disc, mount = os.path.join(SCRATCH, "disc"), os.path.join(SCRATCH, "disc-ro")
        for path in (disc, mount):
            os.makedirs(path, exist_ok=True)
        with open(os.path.join(disc, "readme.txt"), "wb") as f:
            f.write(b"On the disc.\r\n")
        refused = run_quietly("mount", "--bind", disc, mount)
        if refused.returncode != 0:
            self.skipTest("a bind mount cannot be made here: %s" % refused.stderr.strip())
        self.addCleanup(run_quietly, "umount", mount)  # after tearDown has ended Wine, which holds the folder
        refused = run_quietly("mount", "-o", "remount,ro,bind", mount)
        if refused.returncode != 0:
            self.skipTest("the bind mount cannot be made read-only: %s" % refused.stderr.strip())
        drive = os.path.join(PREFIX, "dosdevices", "d:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(mount, drive)
        self.addCleanup(os.remove, drive)
        self.reg_add("HKLM\\Software\\Wine\\Drives", "d:", "cdrom")
        self.addCleanup(self.wine, "reg", "delete", "HKLM\\Software\\Wine\\Drives", "/v", "d:", "/f", check=False)
        self.install_through_temp(mount, disc)
        self.assertEqual(["readme.txt"], os.listdir(disc))

    def test_from_a_working_folder_of_244_characters(self):
        # A shortcut's "Start in" this deep leaves no room for "\cardwick_ostra.jar" within 259 characters.
        folder = self.work
        while len(host_to_windows(folder)) < 244:
            left = 244 - len(host_to_windows(folder))  # a backslash and a name; never a name of nothing
            folder = os.path.join(folder, "d" * (left - 1 if left <= 41 else 39 if left == 42 else 40))
        self.assertEqual(244, len(host_to_windows(folder)), host_to_windows(folder))
        os.makedirs(folder)
        self.install_through_temp(folder, folder)
        self.assertEqual([], os.listdir(folder))


if __name__ == "__main__":
    unittest.main()

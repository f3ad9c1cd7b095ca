"""The Install road where the working folder cannot take the archive: a read-only CD drive, a working folder
so deep that the archive's path would pass 259 characters. The archive goes into a folder of the run's own
under the user's temp folder, and that folder goes with it."""
import os
import unittest

from harness import PREFIX, SCRATCH, InstallCase, host_to_windows, run_quietly


class MediumTest(InstallCase):
    def setUp(self):
        super().setUp()
        self.register_installer()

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

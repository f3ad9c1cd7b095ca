"""The Install road where the working folder cannot take the archive: a read-only CD drive, a working folder
so deep that the archive's path would pass 259 characters. The archive goes into a folder of the run's own
under the user's temp folder, and that folder goes with it."""
import os
import unittest

from harness import SCRATCH, InstallCase, host_to_windows


class MediumTest(InstallCase):
    def setUp(self):
        super().setUp()
        self.register_installer()

    def test_from_a_read_only_cd(self):
        disc = os.path.join(SCRATCH, "disc")
        os.makedirs(disc, exist_ok=True)
        with open(os.path.join(disc, "readme.txt"), "wb") as f:
            f.write(b"On the disc.\r\n")
        mount = self.cd_drive(disc)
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

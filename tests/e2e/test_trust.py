"""Only what this run of the launcher wrote whole is handed to the phone installer: not an older file that
it could not replace, nor an archive cut short by a full disk; the archive then goes through a folder of the
run's own under temp. The licence comes from the exe itself, whatever the folder holds."""
import os
import unittest

from harness import ARCHIVE_NAME, ARCHIVE_SIZE, PREFIX, InstallCase, run_quietly

OLD_LICENCE = b"An older licence text.\r\n"
OLD_ARCHIVE = b"PK\x03\x04 an older archive of 39 bytes.."


class TrustTest(InstallCase):
    def setUp(self):
        work = os.path.join(PREFIX, "drive_c", "cardwick-e2e", self.id().split(".")[-1])
        self.release(work)  # what a run cut short left behind would keep the folder from being made anew
        super().setUp()
        self.register_installer()

    @staticmethod
    def release(folder):
        """Unmounts and makes mutable again whatever lies under the folder."""
        if not os.path.isdir(folder):
            return
        for root, dirs, files in os.walk(folder):
            for name in dirs:
                if os.path.ismount(os.path.join(root, name)):
                    run_quietly("umount", os.path.join(root, name))
            for name in files:
                run_quietly("chattr", "-i", os.path.join(root, name))

    def test_files_that_cannot_be_replaced_are_left_alone_and_not_handed_over(self):
        # The installer gets this run's archive, from temp: install_through_temp checks it byte for byte.
        planted = {"license.txt": OLD_LICENCE, ARCHIVE_NAME: OLD_ARCHIVE}
        for name, content in planted.items():
            path = os.path.join(self.work, name)
            with open(path, "wb") as f:
                f.write(content)
            refused = run_quietly("chattr", "+i", path)
            if refused.returncode != 0:
                self.skipTest("this file system cannot make a file immutable: %s" % refused.stderr.strip())
            self.addCleanup(run_quietly, "chattr", "-i", path)
        self.install_through_temp(self.work, self.work)  # the licence too: from the exe, the build's own
        for name, content in planted.items():
            with open(os.path.join(self.work, name), "rb") as f:
                self.assertEqual(content, f.read(), "%s stays as it was" % name)

    def test_on_a_full_disk_the_cut_archive_goes_and_the_archive_goes_through_temp(self):
        small = os.path.join(self.work, "small")
        os.makedirs(small)
        # Room for half of the archive, in tmpfs's pages.
        page = os.sysconf("SC_PAGE_SIZE")
        size = -(-ARCHIVE_SIZE // page) // 2 * page
        refused = run_quietly("mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", small)
        if refused.returncode != 0:
            self.skipTest("a %d KB file system cannot be mounted here: %s" % (size // 1024, refused.stderr.strip()))
        self.addCleanup(run_quietly, "umount", small)  # after tearDown has ended Wine, which holds the folder
        # Under Wine 8 the write into the full file system reports success with the bytes that fitted
        # (measured): only the count of bytes written tells the archive is cut.
        self.install_through_temp(small, small)
        self.assertEqual([], os.listdir(small), "the cut archive is not left behind")


if __name__ == "__main__":
    unittest.main()

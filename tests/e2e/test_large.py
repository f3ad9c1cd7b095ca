"""A launcher built around a 64 MiB archive of random bytes (ctest's large_archive_build makes it in the
build tree's large-archive/): the archive, written in many pieces, reaches the phone installer whole and
goes when the installer has ended."""
import os
import unittest

from harness import BUILD, MAIN_TITLE, RECORD, InstallCase, read_bytes, read_settings, wait_until

TREE = os.path.join(BUILD, "large-archive", "tree")


class LargeArchiveTest(InstallCase):
    launcher = os.path.join(TREE, "cardwick_setup.exe")

    def setUp(self):
        self.assertTrue(os.path.isfile(self.launcher), "%s is missing: run ctest's large_archive_build" % self.launcher)
        super().setUp()

    def test_the_archive_arrives_whole_and_goes_after_the_wait(self):
        expected = read_bytes(read_settings(TREE)["archive_file"])
        self.assertEqual(64 * 1024 * 1024, len(expected))
        self.register_installer()
        self.launch(env=self.installer_env(ms=1500))
        self.install()
        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 60)
        self.assertEqual(str(len(expected)), self.field("size"), "the installer is handed the archive: %r" % self.entries())
        self.assertTrue(os.path.exists(self.archive_in(self.work)), "the archive is there while the installer runs")
        got = read_bytes(self.installer.copy)
        self.assertEqual(len(expected), len(got))
        if expected != got:
            first = next(i for i in range(0, len(got), 4096) if got[i:i + 4096] != expected[i:i + 4096])
            self.fail("the archive differs from the SIS resource in the 4 KiB from byte %d" % first)
        self.assertEqual(RECORD, self.road_ends())
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])


if __name__ == "__main__":
    unittest.main()

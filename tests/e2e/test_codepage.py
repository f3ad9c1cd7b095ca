"""The Install road under a Japanese Windows (ANSI code page 932), from a folder whose name ends in a
double-byte character whose second byte is 0x5C, the byte of the backslash."""
import os
import unittest

from harness import InstallCase, host_to_windows, wait_until

# U+30BD is 0x83 0x5C in code page 932. Wine reads the host's UTF-8 name and hands it over in 932.
FOLDER = "\u30bd\u30d5\u30c8\u30bd"


class CodePageTest(InstallCase):
    locale = "ja_JP.UTF-8"
    log_encoding = "cp932"

    def test_the_archive_is_written_inside_a_folder_whose_name_ends_in_0x5c(self):
        self.assertEqual(b"\x83\x5c", FOLDER[-1].encode("cp932"), "the folder's last character ends in 0x5C")
        folder = os.path.join(self.work, FOLDER)
        os.makedirs(folder)
        archive = self.archive_in(folder)
        self.register_installer()
        self.launch(cwd=folder, env=self.installer_env(ms=1500))
        self.check_licence(self.install(), "the licence is shown")

        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 30)
        self.assertEqual([FOLDER], os.listdir(self.work), "nothing is written beside the folder")
        self.assertTrue(os.path.exists(archive), "the archive is inside the folder while the installer runs")
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower())
        self.check_handed_archive()

        self.assertTrue(self.road_ends(folder))
        self.assertEqual([], os.listdir(folder), "no licence or archive is left in the folder")
        self.assertEqual([FOLDER], os.listdir(self.work), "nothing is left beside the folder")


if __name__ == "__main__":
    unittest.main()

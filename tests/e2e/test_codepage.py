"""The Install road under a Japanese Windows (ANSI code page 932), from a folder whose name ends in a
double-byte character whose second byte is 0x5C, the byte of the backslash."""
import os
import subprocess
import unittest

from harness import ARCHIVE, LICENSE, MAIN_TITLE, RECORD_KEY, SCRATCH, TOOLS_WIN, WineTest, host_to_windows, wait_until

INSTALLER = TOOLS_WIN + "\\standin_installer.exe"
JAPANESE = {"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}
# U+30BD is 0x83 0x5C in code page 932. Wine reads the host's UTF-8 name and hands it over in 932.
FOLDER = "\u30bd\u30d5\u30c8\u30bd"


def japanese_locale_exists():
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return any(name.lower().replace("-", "") == "ja_jp.utf8" for name in listed)


class CodePageTest(WineTest):
    def setUp(self):
        if not japanese_locale_exists():
            self.skipTest("no ja_JP.UTF-8 locale on this host: scripts/deps makes it")
        super().setUp()
        self.log = os.path.join(SCRATCH, self.id().split(".")[-1] + ".installer.log")
        for path in (self.log, self.log + ".jar"):
            if os.path.exists(path):
                os.remove(path)

    def entries(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, "rb") as f:
            return [line.rstrip(b"\n").decode("cp932").split("=", 1) for line in f if b"=" in line]

    def field(self, key):
        values = [v for k, v in self.entries() if k == key]
        return values[-1] if values else None

    def test_the_archive_is_written_inside_a_folder_whose_name_ends_in_0x5c(self):
        self.assertEqual(b"\x83\x5c", FOLDER[-1].encode("cp932"), "the folder's last character ends in 0x5C")
        folder = os.path.join(self.work, FOLDER)
        os.makedirs(folder)
        archive = os.path.join(folder, "cardwick_ostra.jar")
        self.associate(".sis", "cardwick.phone", '"%s" "%%1"' % INSTALLER)
        env = dict(JAPANESE, CARDWICK_INSTALLER_LOG=host_to_windows(self.log), CARDWICK_INSTALLER_MS="1500")
        self.launch(cwd=folder, env=env)
        self.keys(MAIN_TITLE, "Return")
        licence = self.window("Cardwick")
        with open(LICENSE, "rb") as f:
            self.assertEqual(f.read().decode("ascii"), self.control(licence, 1006)["text"], "the licence is shown")
        self.keys("Cardwick", "Return")

        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 30)
        self.assertEqual([FOLDER], os.listdir(self.work), "nothing is written beside the folder")
        self.assertTrue(os.path.exists(archive), "the archive is inside the folder while the installer runs")
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower())
        self.assertEqual("200172", self.field("size"), "the installer is handed the archive: %r" % self.entries())
        with open(ARCHIVE, "rb") as expected, open(self.log + ".jar", "rb") as got:
            self.assertTrue(expected.read() == got.read(), "the archive is the SIS resource byte for byte")

        wait_until("the installer to end", lambda: self.field("done"), 30)
        wait_until("the archive to go", lambda: not os.path.exists(archive), 10)
        self.assertTrue(wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertEqual([], os.listdir(folder), "no licence or archive is left in the folder")
        self.assertEqual([FOLDER], os.listdir(self.work), "nothing is left beside the folder")


if __name__ == "__main__":
    unittest.main()

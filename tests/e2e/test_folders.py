"""The Install road from the folders that users have: named outside the ANSI code page (1252 here), a
download folder that holds a license.txt of another product's. A read-only drive is test_medium's."""
import os
import unittest

from harness import ARCHIVE_NAME, LICENCE_TITLE, LICENSE_TEXT, InstallCase, wait_until

CYRILLIC = "\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438"  # "Downloads"; none of it is in 1252
LODZ = "\u0141\u00f3d\u017a"  # its 1252 best fit is the name beside it
LODZ_FIT = "L\u00f3dz"
THEIR_LICENCE = b"Another product's licence, which is the user's to keep.\r\n"


class FoldersTest(InstallCase):
    locale = "en_US.UTF-8"
    log_encoding = "cp1252"

    def setUp(self):
        super().setUp()
        self.register_installer()

    def install_from(self, folder, beside=None):
        """The whole road from `folder`: the licence, the archive inside it and handed over whole, gone at
        the end, the record; nothing ever in `beside`."""
        self.launch(cwd=folder, env=self.installer_env(ms=1500))
        self.assertEqual(LICENSE_TEXT, self.accept(), "the licence is shown")
        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 30)
        self.assertEqual([ARCHIVE_NAME], os.listdir(folder), "the archive is inside the folder")
        if beside:
            self.assertEqual([], os.listdir(beside), "nothing is written into the folder beside it")
        arg = self.field("arg")
        self.assertTrue(arg.isascii() and " " not in arg, "a short path: %r" % arg)
        self.check_handed_archive()
        self.assertTrue(self.road_ends(folder))
        self.assertEqual([], os.listdir(folder), "nothing is left in the folder")
        if beside:
            self.assertEqual([], os.listdir(beside), "nothing was ever in the folder beside it")

    def test_from_a_folder_named_in_cyrillic(self):
        folder = os.path.join(self.work, CYRILLIC)
        os.makedirs(folder)
        self.install_from(folder)
        self.assertEqual([CYRILLIC], os.listdir(self.work), "nothing is written beside the folder")

    def test_from_a_folder_whose_best_fit_names_the_one_beside_it(self):
        folder, beside = os.path.join(self.work, LODZ), os.path.join(self.work, LODZ_FIT)
        os.makedirs(folder)
        os.makedirs(beside)
        self.install_from(folder, beside)

    def test_a_licence_of_the_users_own_stays_as_it_was(self):
        theirs = os.path.join(self.work, "license.txt")
        with open(theirs, "wb") as f:
            f.write(THEIR_LICENCE)
        self.launch(env=self.installer_env())
        self.check_licence(self.install("No"))
        self.no_window(LICENCE_TITLE)
        self.assertEqual(LICENSE_TEXT, self.accept(), "the licence, not their file, is shown")
        self.assertTrue(self.road_ends())
        with open(theirs, "rb") as f:
            self.assertEqual(THEIR_LICENCE, f.read(), "their license.txt stays byte for byte")


if __name__ == "__main__":
    unittest.main()

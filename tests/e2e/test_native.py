"""The program that the user's shell would start, where a 32-bit ANSI program sees another one: on 64-bit
Windows (the 64-bit prefix), the 64-bit system folder and the 64-bit %ProgramFiles%; and, in both prefix
kinds, programs under a folder whose name code page 1252 cannot hold. Each test walks Install and then
Documentation, with the stand-in phone installer and the stand-in browser put where the test says."""
import os
import unittest

from harness import (BROWSER, DOC_URL, INSTALLER, MAIN_TITLE, PREFIX, SYSTEM_FOLDER, WIN64, InstallCase, StandinLog,
                     driver, wait_until)

# Names no program of Wine's has.
PHONE, WEB = "cardwick_phone.exe", "cardwick_web.exe"
# A per-user install's folder in another script: Cyrillic, which code page 1252 lacks.
CYRILLIC = "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b"


class ShellProgramCase(InstallCase):
    def setUp(self):
        super().setUp()
        self.browser = StandinLog(self, "browser")

    def put(self, program, folder, name):
        """A copy of one of our tools under `name` in `folder` (a host path, made if need be)."""
        os.makedirs(folder, exist_ok=True)
        return self.put_tool(program, folder, name)

    def walk(self):
        """Install to its end, then Documentation; gives the browser's command line."""
        self.launch(env=dict(self.installer_env(), CARDWICK_BROWSER_LOG=self.browser.windows_path()))
        self.install()
        self.assertTrue(self.road_ends())
        self.check_handed_archive()
        self.keys(MAIN_TITLE, "Tab", "Return")  # the menu has the focus on Install again
        return wait_until("the browser", lambda: self.browser.field("cmdline"), 20)


@unittest.skipUnless(WIN64, "the 64-bit side exists in a 64-bit prefix alone")
class Wow64Test(ShellProgramCase):
    """The launcher is a 32-bit program there: its System32 is SysWOW64, its %ProgramFiles% the folder of
    32-bit programs; the programs are put in the 64-bit folders alone."""
    NATIVE = os.path.join(PREFIX, "drive_c", "windows", "system32")
    FILES = os.path.join(PREFIX, "drive_c", "Program Files", "Cardwick Suite")

    def only_in_the_64_bit_system_folder(self):
        self.put(INSTALLER, self.NATIVE, PHONE)
        self.put(BROWSER, self.NATIVE, WEB)
        self.assertFalse(os.path.exists(os.path.join(SYSTEM_FOLDER, PHONE)), "the 32-bit folder has none")

    def test_a_bare_name_in_the_64_bit_system_folder(self):
        self.only_in_the_64_bit_system_folder()
        self.register_installer('%s "%%1"' % PHONE)
        self.associate(".html", "cardwick.browser", '%s "%%1"' % WEB)
        self.assertEqual('%s "%s"' % (WEB, DOC_URL), self.walk())
        self.assertEqual('%s "%s"' % (PHONE, self.field("arg")), self.field("cmdline"))

    def test_a_system32_path_starts_the_64_bit_folders_file(self):
        self.only_in_the_64_bit_system_folder()
        phone, web = "C:\\windows\\System32\\" + PHONE, "C:\\windows\\System32\\" + WEB
        self.register_installer('"%s" "%%1"' % phone)
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % web)
        self.assertEqual('"%s" "%s"' % (web, DOC_URL), self.walk())
        self.assertEqual('"%s" "%s"' % (phone, self.field("arg")), self.field("cmdline"))

    def test_program_files_is_the_64_bit_shells(self):
        # Registered by a 64-bit set-up through the 64-bit view, as Windows' own handlers are: REG_EXPAND_SZ.
        self.put(INSTALLER, self.FILES, "standin_installer.exe")
        self.put(BROWSER, self.FILES, "standin_browser.exe")
        self.register_installer('"%ProgramFiles%\\Cardwick Suite\\standin_installer.exe" "%1"', "REG_EXPAND_SZ", 64)
        self.associate(".html", "cardwick.browser", '"%ProgramFiles%\\Cardwick Suite\\standin_browser.exe" "%1"',
                       "REG_EXPAND_SZ", 64)
        folder = "C:\\Program Files\\Cardwick Suite\\"
        self.assertEqual('"%sstandin_browser.exe" "%s"' % (folder, DOC_URL), self.walk())
        self.assertEqual('"%sstandin_installer.exe" "%s"' % (folder, self.field("arg")), self.field("cmdline"))


class OutsideTheCodePageTest(ShellProgramCase):
    """Set-ups that install for the user alone put their programs under the profile, whose name may be in
    another script than the code page's: the launcher names them by their 8.3 paths, plain ASCII."""
    locale = "en_US.UTF-8"  # code page 1252, and Wine maps the host's UTF-8 names

    def test_an_installer_and_a_browser_under_a_cyrillic_folder(self):
        folder = os.path.join(PREFIX, "drive_c", CYRILLIC, "Suite")
        self.put(INSTALLER, folder, "standin_installer.exe")
        self.put(BROWSER, folder, "standin_browser.exe")
        # reg.exe stores such letters only under a UTF-8 locale.
        env = dict(self.env(), LANG=self.locale, LC_ALL=self.locale)
        driver.associate(env, ".sis", "cardwick.phone", '"C:\\%s\\Suite\\standin_installer.exe" "%%1"' % CYRILLIC)
        driver.associate(env, ".html", "cardwick.browser", '"C:\\%s\\Suite\\standin_browser.exe" "%%1"' % CYRILLIC)
        # reg query prints through the code page: the export, in UTF-16, shows what is stored.
        export = os.path.join(self.work, "phone.reg")
        driver.wine(env, "reg", "export", "HKCR\\cardwick.phone", driver.host_to_windows(export, PREFIX), "/y")
        with open(export, "rb") as f:
            self.assertIn(CYRILLIC, f.read().decode("utf-16"), "stored whole")
        # The stand-ins are there alone: that they ran at all is the proof; their command lines name them
        # by 8.3 paths, as registered otherwise.
        for line, argument in ((self.walk(), DOC_URL), (self.field("cmdline"), self.field("arg"))):
            program = line[1:line.index('"', 1)]
            self.assertTrue(program.isascii() and "?" not in program and " " not in program, line)
            self.assertTrue(program.upper().startswith("C:\\") and program.upper().endswith("\\SUITE\\" + program.upper().rsplit("\\", 1)[1]), program)
            self.assertEqual('"%s" "%s"' % (program, argument), line)
        self.assertEqual([DOC_URL], self.browser.values("arg"))


if __name__ == "__main__":
    unittest.main()

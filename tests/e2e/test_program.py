"""Which program the Install road starts under Wine: a name without a folder is the one the shell would
find, never a file of that name beside the launcher; the shell's placeholders for the file."""
import os
import unittest

from harness import (BOX_TITLE, BROWSER, INSTALLER, START_FAILURE, SYSTEM_FOLDER, InstallCase, StandinLog,
                     host_to_windows)

# A name no program of Wine's has.
NAME = "cardwick_phone.exe"


class ProgramTest(InstallCase):
    def test_a_program_beside_the_launcher_does_not_run_the_systems_one_does(self):
        # The download folder holds the launcher and is its working folder; a web page had the browser
        # save a program there under the registered name: the stand-in browser, which logs when it runs.
        downloads, exe = self.downloads()
        self.put_tool(BROWSER, downloads, NAME)
        planted = StandinLog(self, "planted")
        system = self.put_tool(INSTALLER, SYSTEM_FOLDER, NAME)
        self.register_installer('%s "%%1"' % NAME)
        env = dict(self.installer_env(), CARDWICK_BROWSER_LOG=planted.windows_path())
        self.launch(cwd=downloads, exe=exe, env=env)
        self.install()
        self.road_ends(downloads)
        self.check_handed_archive()
        self.assertEqual('%s "%s"' % (NAME, self.field("arg")), self.field("cmdline"), "the command as registered")
        self.assertEqual(host_to_windows(downloads).lower(), self.field("cwd").lower())
        self.assertEqual([], planted.lines(), "the program beside the launcher ran")
        self.assertTrue(os.path.exists(system))

    def test_a_name_found_only_beside_the_launcher_is_not_started(self):
        downloads, exe = self.downloads()
        self.put_tool(INSTALLER, downloads, NAME)
        self.register_installer('%s "%%1"' % NAME)
        self.launch(cwd=downloads, exe=exe, env=self.installer_env())
        self.install()
        box = self.window(BOX_TITLE)
        texts = [c["text"] for c in box["controls"]]
        self.assertTrue([t for t in texts if t.startswith('%s%s "' % (START_FAILURE, NAME))], texts)
        self.keys(BOX_TITLE, "Return")
        self.no_window(BOX_TITLE)
        self.assertEqual([], self.entries(), "nothing started")
        self.assertTrue(os.path.exists(self.archive_in(downloads)), "the archive stays")

    def test_the_verbs_file_and_percent_0_get_the_archives_path_once(self):
        # Logs named apart other than by case: Wine opens files whatever their names' case.
        for placeholder, log in (("%V", "verb"), ("%0", "zero"), ("%v", "verb-lower-case")):
            with self.subTest(placeholder=placeholder):
                self.installer = StandinLog(self, "installer-" + log)
                self.register_installer('"%s" "%s"' % (INSTALLER, placeholder))
                self.launch(env=self.installer_env())
                self.install()
                self.road_ends()
                arg = self.field("arg")
                self.assertTrue(arg.upper().endswith(".JAR") and " " not in arg, arg)
                self.assertEqual('"%s" "%s"' % (INSTALLER, arg), self.field("cmdline"), "the path once, in its place")
                self.check_handed_archive()
                self.stop_wine()


if __name__ == "__main__":
    unittest.main()

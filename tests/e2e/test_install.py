"""The Install road of the real launcher under Wine: licence, hand-off, wait, record."""
import ntpath
import os
import shutil
import time
import unittest

from harness import (BOX_TITLE, IDC_INSTALL, IDYES, INSTALLER, LICENCE_TITLE, MAIN_TITLE, POLL_DEBUG_LINE, RECORD,
                     RECORD_KEY, START_FAILURE, TIMED_DEBUG, USER_TEMP, WIN64, InstallCase, StandinLog, debug_shown, host_to_windows,
                     wait_until, windows_to_host)

WM_COMMAND = 0x0111


class InstallTest(InstallCase):
    def test_the_installer_gets_the_archive_and_the_archive_goes_when_it_ends(self):
        folder = os.path.join(self.work, "Long Folder Name", "Cardwick Setup")
        os.makedirs(folder)
        self.register_installer()
        # Polled running once a second through its two seconds (and Wine's start of it), the host tests
        # hold the exact count.
        launcher = self.launch(cwd=folder, env=dict(self.installer_env(ms=2000, code=3), WINEDEBUG=TIMED_DEBUG))
        self.install()
        wait_until("the stand-in installer to start", lambda: self.field("copied"), 30)
        self.assertTrue(os.path.exists(self.archive_in(folder)), "the archive is there while the installer runs")
        arg = self.field("arg")
        self.assertNotIn(" ", arg, "a short path")
        self.assertTrue(arg.upper().endswith(".JAR"), arg)
        self.assertEqual('"%s" "%s"' % (INSTALLER, arg), self.field("cmdline"))
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower())
        self.check_handed_archive()
        self.assertEqual(RECORD, self.road_ends(folder))
        self.window(MAIN_TITLE)
        self.check_polled(launcher)
        sleeps = [line for line in launcher.debug_lines() if POLL_DEBUG_LINE.strip() in line]
        self.assertEqual(debug_shown(POLL_DEBUG_LINE), sleeps[0])

    def test_without_a_placeholder_the_short_path_is_appended(self):
        self.register_installer('"%s" /install' % INSTALLER)
        self.launch(env=self.installer_env())
        self.install()
        wait_until("the installer", lambda: self.field("done"), 30)
        arg = self.field("arg")
        self.assertEqual('"%s" /install %s' % (INSTALLER, arg), self.field("cmdline"))
        self.assertTrue(arg.upper().endswith(".JAR") and " " not in arg, arg)
        self.check_handed_archive()  # the appended path names the archive
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)

    def test_a_command_under_program_files_starts_a_32_bit_suite_that_is_there(self):
        # The launcher is a 32-bit program: on 64-bit Windows its %ProgramFiles% is "Program Files (x86)",
        # the 64-bit shell's "Program Files". A suite put in the 32-bit folder only, as a 32-bit set-up
        # does, is started from there still: the 64-bit expansion names no program (test_native has one
        # that it does).
        # There a 64-bit set-up may have registered it, through the 64-bit registry view, and a 64-bit
        # program may read the record: extensions under HKCR and HKCU\Software are shared by both views.
        folder = "C:\\Program Files (x86)" if WIN64 else "C:\\Program Files"
        program = folder + "\\Cardwick Phone Suite\\standin_installer.exe"
        os.makedirs(os.path.dirname(windows_to_host(program)))
        shutil.copy(windows_to_host(INSTALLER), windows_to_host(program))
        view = 64 if WIN64 else None
        self.register_installer('"%ProgramFiles%\\Cardwick Phone Suite\\standin_installer.exe" "%1"', "REG_EXPAND_SZ", view)
        stored = self.reg_values("HKCR\\cardwick.phone\\shell\\open\\command")["(Default)"]
        self.assertEqual("REG_EXPAND_SZ", stored[0])
        self.assertIn("%ProgramFiles%", stored[1], "stored unexpanded")
        self.launch(env=self.installer_env())
        self.install()
        wait_until("the installer", lambda: self.field("done"), 30)
        self.assertEqual('"%s" "%s"' % (program, self.field("arg")), self.field("cmdline"))
        self.check_handed_archive()
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY, view)))

    def test_the_users_choice_for_sis_gets_the_archive(self):
        # "Always use this app" for ".sis" files: that program, not the one under HKCR\.sis, gets the archive.
        self.register_installer()
        chosen = self.chosen_copy(INSTALLER)
        self.choose(".sis", "CardwickChosen.sis", '"%s" /install "%%1"' % chosen)
        launcher = self.launch(env=self.installer_env(ms=1500))
        self.install()
        wait_until("the chosen installer to start", lambda: self.field("copied"), 30)
        arg = self.field("arg")
        self.assertEqual('"%s" /install "%s"' % (chosen, arg), self.field("cmdline"))
        self.assertTrue(arg.upper().endswith(".JAR") and " " not in arg, arg)
        self.check_handed_archive()
        wait_until("the installer to end", lambda: self.field("done"), 30)
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertTrue([line for line in launcher.debug_lines() if POLL_DEBUG_LINE.strip() in line],
                        "the launcher waited for it")
        self.assertEqual(1, len(self.installer.values("cmdline")), "one installer started")

    def test_the_newer_choice_for_sis_gets_the_archive(self):
        # On Windows 11 since its 2025 updates Settings may write the pick under UserChoiceLatest alone.
        self.register_installer()
        chosen = self.chosen_copy(INSTALLER)
        self.choose_latest(".sis", "CardwickLatest.sis", '"%s" /latest "%%1"' % chosen)
        self.launch(env=self.installer_env(ms=500))
        self.install()
        wait_until("the chosen installer to start", lambda: self.field("copied"), 30)
        arg = self.field("arg")
        self.assertEqual('"%s" /latest "%s"' % (chosen, arg), self.field("cmdline"))
        self.check_handed_archive()
        wait_until("the installer to end", lambda: self.field("done"), 30)
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertEqual(1, len(self.installer.values("cmdline")), "one installer started")

    def test_two_installs_hand_off_twice_and_no_hands_off_nothing(self):
        self.register_installer()
        launcher = self.launch(env=self.installer_env())
        self.install("No")
        self.no_window(LICENCE_TITLE)
        self.assertEqual([], self.entries())
        self.assertIsNone(self.reg_values(RECORD_KEY))
        for run in (1, 2):
            self.install()
            wait_until("hand-off %d" % run, lambda: len(self.installer.values("done")) == run, 30)
            wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(self.work)), 10)
            self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.keys(MAIN_TITLE, "shift+Tab", "Return")
        self.assertEqual(0, launcher.wait_exit())

    def new_window(self, title, known=(), owner=None):
        """The handle of a window with that title that is not among `known` (and owned by `owner`, when
        given), once there is one."""
        def find():
            return [w["hwnd"] for w in self.windows() if w["text"] == title and w["hwnd"] not in known
                    and owner in (None, w["owner"])]
        return wait_until("a new window titled %r" % title, find, 30)[0]

    def test_two_launchers_in_one_folder_each_installer_keeps_its_archive(self):
        # A user who starts setup again because nothing seemed to happen: both licences accepted 1.5 s apart,
        # each installer reading its archive anew every 50 ms through a run of 5 s, sharing reading only;
        # the first runs on until the second has started (its log is there), however slowly Wine starts it.
        self.register_installer()
        logs = [self.installer, StandinLog(self, "second")]
        temp_before = sorted(os.listdir(USER_TEMP))
        menus = []
        for log, until in zip(logs, (logs[1].path, None)):
            self.launch(env=self.installer_env(ms=5000, watch=True, log=log, until=until))
            menus.append(self.new_window(MAIN_TITLE, menus))
        licences = []
        for menu in menus:
            self.post(menu, WM_COMMAND, IDC_INSTALL)
            licences.append(self.new_window(LICENCE_TITLE, owner=menu))
        self.post(licences[0], WM_COMMAND, IDYES)
        wait_until("the first installer to start", lambda: logs[0].field("copied"), 30)
        time.sleep(1.5)
        self.post(licences[1], WM_COMMAND, IDYES)
        for log in logs:
            wait_until("the installer to end", lambda: log.field("done"), 40)
            self.check_handed_archive(log)
            self.assertEqual("none", log.field("change"), "the archive stays as it was handed, all through the run")
            self.assertGreater(int(log.field("watched")), 20, "read again and again")
        self.assertEqual(host_to_windows(self.work).lower(), logs[0].field("cwd").lower(), "the first from the folder")
        ours = ntpath.basename(logs[1].field("cwd"))
        self.assertRegex(ours, self.OWN_FOLDER, "the second from a folder of its own under temp")
        self.assertNotIn(ours, temp_before)
        self.assertEqual("seen", logs[0].field("until"), "the first ran until the second had started")
        self.assertGreater(int(logs[0].field("ended")), int(logs[1].field("started")), "the two runs overlap")
        wait_until("the archives to go", lambda: not os.path.exists(self.archive_in(self.work))
                   and sorted(os.listdir(USER_TEMP)) == temp_before, 15)
        self.assertEqual([], os.listdir(self.work), "nothing is left in the folder")
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))

    def test_no_installer_registered_still_records(self):
        self.launch()
        self.install()
        self.no_window(LICENCE_TITLE)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertTrue(os.path.exists(self.archive_in(self.work)), "the archive stays")
        self.assertEqual([MAIN_TITLE], [w["text"] for w in self.windows()])

    def test_an_installer_that_cannot_start_gets_a_box_then_the_record(self):
        command = '"C:\\nowhere\\phone installer.exe" "%1"'
        self.register_installer(command)
        self.launch()
        self.install()
        box = self.window(BOX_TITLE)
        self.assertEqual(0, box["owner"])
        texts = [c["text"] for c in box["controls"]]
        self.assertEqual(1, len([c for c in box["controls"] if c["class"] == "Button"]), texts)
        self.assertIn("OK", texts)
        message = [t for t in texts if t.startswith(START_FAILURE)]
        self.assertEqual(1, len(message), texts)
        self.assertTrue(message[0].startswith(START_FAILURE + '"C:\\nowhere\\phone installer.exe" "C:\\'), message[0])
        self.assertTrue(self.window(MAIN_TITLE)["enabled"], "the box has no owner")
        self.keys(BOX_TITLE, "Return")
        self.no_window(BOX_TITLE)
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY)))
        self.assertTrue(os.path.exists(self.archive_in(self.work)), "the archive stays")


if __name__ == "__main__":
    unittest.main()

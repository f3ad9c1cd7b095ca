"""The archive's delete when another program still has it open after the phone installer has ended, and when
the session ends while the installer runs: the archive goes in both cases, from the working folder and from
the folder of the run's own under temp (a CD's road)."""
import os
import time
import unittest

from harness import (ARCHIVE_NAME, IDC_INSTALL, MAIN_TITLE, RECORD, RECORD_KEY, SCRATCH, USER_TEMP, InstallCase,
                     wait_until)

# The stand-in's second process holds the archive this long after the first has ended: within the launcher's
# 10 s of retries, which begin when it sees the first end.
HOLD_MS = 3000


def now_ms():
    return int(time.time() * 1000)  # the clock the stand-in logs by


class CleanupTest(InstallCase):
    def setUp(self):
        super().setUp()
        self.register_installer()

    def archives_under(self, folder):
        return [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
                if name.lower() == ARCHIVE_NAME.lower()]

    def start_from(self, cwd, env):
        """The launcher from `cwd`, Install and Yes; gives the launcher once the stand-in has its archive, and the
        folders of ours that appeared under temp meanwhile."""
        temp_before = set(os.listdir(USER_TEMP))
        launcher = self.launch(cwd=cwd, env=env)
        self.accept()
        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 60)
        return launcher, sorted(set(os.listdir(USER_TEMP)) - temp_before)

    def from_a_cd(self):
        disc = os.path.join(SCRATCH, "disc-" + self.id().split(".")[-1])
        os.makedirs(disc, exist_ok=True)
        return self.cd_drive(disc)

    # Another program holds the archive for 3 s after the installer has ended.

    def goes_once_let_go(self, cwd):
        env = dict(self.installer_env(ms=500), CARDWICK_INSTALLER_HOLD_MS=str(HOLD_MS))
        _, ours = self.start_from(cwd, env)
        archive = self.archive_in(cwd)
        if ours:
            self.assertEqual(1, len(ours), "one folder of ours under temp: %r" % ours)
            archive = self.archive_in(os.path.join(USER_TEMP, ours[0]))
        self.assertEqual("1", wait_until("the second process to hold the archive", lambda: self.field("held"), 30),
                         self.entries())
        wait_until("the installer to end", lambda: self.field("done"), 60)
        wait_until("the archive to go", lambda: not os.path.exists(archive), 60)
        gone_at = now_ms()
        let_go = self.field("holder_let_go")
        self.assertIsNotNone(let_go, "the archive went only once the second process let go: %r" % self.entries())
        self.assertLess(gone_at - int(let_go), 5000, "gone within a few seconds of the last close")
        self.assertEqual(RECORD, wait_until("the record", lambda: self.reg_values(RECORD_KEY), 30))
        menu = wait_until("the menu back", lambda: [w for w in [self.window(MAIN_TITLE)]
                                                    if self.control(w, IDC_INSTALL)["enabled"]], 30)[0]
        self.assertEqual(IDC_INSTALL, self.focused_id(menu))
        return ours

    def test_from_the_working_folder_the_archive_goes_once_the_other_program_lets_go(self):
        self.assertEqual([], self.goes_once_let_go(self.work), "the working folder takes it")
        self.assertEqual([], self.archives_under(self.work))

    def test_from_a_cd_the_archive_and_its_folder_go_once_the_other_program_lets_go(self):
        temp_before = sorted(os.listdir(USER_TEMP))
        ours = self.goes_once_let_go(self.from_a_cd())
        self.assertEqual(1, len(ours))
        wait_until("our folder to go", lambda: not os.path.exists(os.path.join(USER_TEMP, ours[0])), 30)
        self.assertEqual(temp_before, sorted(os.listdir(USER_TEMP)), "nothing is left in temp")

    # The session ends while the installer runs.

    def session_ends(self, cwd):
        before = self.archives_under(USER_TEMP)
        launcher, ours = self.start_from(cwd, self.installer_env(ms=120000))
        archive = self.archive_in(os.path.join(USER_TEMP, ours[0]) if ours else cwd)
        self.assertTrue(os.path.exists(archive), "the archive is there while the installer runs")
        ended = self.wine("wineboot", "--end-session", "--force", "--shutdown", check=False)
        self.assertEqual(0, ended.returncode, ended.stderr)
        launcher.wait_exit(60)
        self.assertFalse(os.path.exists(archive), "the archive goes with the session")
        self.assertEqual(before, self.archives_under(USER_TEMP), "no archive left under temp")
        self.assertIsNone(self.reg_values(RECORD_KEY), "no record: the hand-off was cut short")
        return ours

    def test_the_session_ends_while_the_installer_runs_from_the_working_folder(self):
        self.assertEqual([], self.session_ends(self.work))
        self.assertEqual([], self.archives_under(self.work))

    def test_the_session_ends_while_the_installer_runs_from_a_cd(self):
        ours = self.session_ends(self.from_a_cd())
        self.assertEqual(1, len(ours), "the archive went under temp")
        # The folder goes too once the installer, whose current folder it is, has let it go by then; under
        # Wine it has not, and the empty folder may stay.
        folder = os.path.join(USER_TEMP, ours[0])
        self.assertEqual([], os.listdir(folder) if os.path.exists(folder) else [])


if __name__ == "__main__":
    unittest.main()

"""The launcher's image under Wine: no DLL from its own folder on any road, and a copy moved to another
base address with its own relocation table."""
import os
import shutil
import sys
import unittest

from harness import (BROWSER, LAUNCHER, LICENCE_TITLE, MAIN_TITLE, RECORD_KEY, SOURCE, InstallCase, StandinLog,
                     WineTest, driver, host_to_windows, wait_until)

sys.path.insert(0, os.path.join(SOURCE, "tests", "build"))
from rebase import rebase  # noqa: E402 (the build checks' folder first)

PLANTED = os.path.join(os.path.dirname(LAUNCHER), "planted")
# Wine takes its own builtin for these whatever the overrides say otherwise, and rightly: taken from their
# file first, as Windows would, a planted copy would stand in for the real DLL in ways that no start-up
# call can reach on Wine. Wine's GDI32 and USER32 import IMM32 and VERSION, resolved before the launcher's
# first instruction (Windows has IMM32 among its KnownDLLs and imports VERSION from neither); Wine's
# UXTHEME delay-loads MSIMG32 through LdrResolveDelayLoadedAPI, which searches the program's folder
# whatever SetDefaultDllDirectories chose. A planted copy of each is still there and would be seen.
BUILTIN_FIRST = ("imm32", "msimg32", "version")


class DllSearchTest(InstallCase):
    def plant(self):
        """The work folder with a copy of the launcher, our DLLs under system DLLs' names and the by-name
        loader; the overrides that make Wine take a DLL's file first, as Windows, which has no builtins."""
        names = sorted(n[:-4] for n in os.listdir(PLANTED) if n.endswith(".dll"))
        for name in [n + ".dll" for n in names] + ["load_by_name.exe"]:
            shutil.copy(os.path.join(PLANTED, name), self.work)
        shutil.copy(self.launcher, self.work)
        self.planted = StandinLog(self, "planted")
        native = ",".join(n for n in names if n not in BUILTIN_FIRST)
        return {"CARDWICK_PLANTED_LOG": self.planted.windows_path(), "WINEDLLOVERRIDES": "mscoree,mshtml=;%s=n,b" % native}

    def loads(self, program):
        return [line for line in self.planted.lines() if line.lower().endswith("\\" + program)]

    def test_no_dll_beside_the_launcher_is_loaded_on_any_road(self):
        env = self.plant()
        # The guard can fail: a by-name load from a program of ours in that folder takes the planted copy.
        env_control = dict(self.env(), **env)
        found = driver.wine(env_control, "load_by_name.exe", "uxtheme.dll", cwd=self.work, check=False).stdout.strip()
        self.assertEqual(host_to_windows(os.path.join(self.work, "uxtheme.dll")).lower(), found.lower())
        self.assertEqual(1, len(self.loads("load_by_name.exe")), self.planted.lines())

        browser = StandinLog(self, "browser")
        self.register_installer()
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        env.update(self.installer_env(), CARDWICK_BROWSER_LOG=browser.windows_path())
        launcher = self.launch(exe=os.path.join(self.work, os.path.basename(self.launcher)), env=env)
        self.check_licence(self.install())
        wait_until("the stand-in installer to end", lambda: self.field("done"), 30)
        wait_until("the record", lambda: self.reg_values(RECORD_KEY))
        self.window(MAIN_TITLE)
        self.keys(MAIN_TITLE, "Tab", "Return", "Tab", "Return")  # Documentation, Support
        wait_until("two browser starts", lambda: len(browser.values("cmdline")) == 2)
        self.keys(MAIN_TITLE, "Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())
        self.assertEqual([], self.loads(os.path.basename(self.launcher)), "DLLs that the launcher took from its folder")


class RelocatedImageTest(WineTest):
    BASE = 0x10000000

    def test_a_copy_moved_to_another_base_shows_the_menu_and_the_licence(self):
        with open(LAUNCHER, "rb") as f:
            moved = rebase(f.read(), self.BASE)
        exe = os.path.join(self.work, "moved.exe")
        with open(exe, "wb") as f:
            f.write(moved)
        launcher = self.launch(exe=exe, env={"WINEDEBUG": "warn+debugstr,+loaddll"})
        with open(launcher.stderr_path, "rb") as f:
            loaded = [line.decode("latin-1") for line in f if b"moved.exe" in line and b"Loaded" in line]
        self.assertEqual(1, len(loaded), loaded)
        self.assertIn("at %08X: native" % self.BASE, loaded[0], "the copy stays at the base it was moved to")
        self.check_licence(self.open_licence())
        self.keys(LICENCE_TITLE, "Tab", "Return")  # No
        self.no_window(LICENCE_TITLE)
        self.keys(MAIN_TITLE, "Tab", "Tab", "Tab", "Return")  # Exit
        self.assertEqual(0, launcher.wait_exit())


if __name__ == "__main__":
    unittest.main()

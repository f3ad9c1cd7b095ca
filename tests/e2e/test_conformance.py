"""The conformance tables (tests/conformance/) under Wine: the same rows that hold hostwin to Windows'
documented behaviour, run against Wine's implementation of the calls. One run of the whole program in
the prefix kind's default locale (code page 1252), told the prefix kind ("win64" where it runs under
WoW64), and one of its code-page tables under a Japanese locale (code page 932); each prints every
failed check with got beside expected."""
import os
import shutil
import unittest

from harness import BUILD, WIN64, WineTest, driver, host_to_windows, locale_exists

PROGRAM = os.path.join(BUILD, "conformance.exe")
LOCALES = {1252: "en_US.UTF-8", 932: "ja_JP.UTF-8"}


class ConformanceTest(WineTest):
    def run_tables(self, code_page, *args):
        locale = LOCALES[code_page]
        if not locale_exists(locale):
            self.skipTest("no %s locale on this host: scripts/deps makes it" % locale)
        program = os.path.join(self.work, "conformance.exe")
        shutil.copy(PROGRAM, program)
        env = dict(self.env(), LANG=locale, LC_ALL=locale)
        result = driver.wine(env, host_to_windows(program), *args, cwd=self.work, check=False, timeout=300, text=False)
        out = result.stdout.decode("latin-1")
        print(out)
        self.assertIn("ANSI code page %d" % code_page, out, "the locale gives the code page")
        self.assertIn(" checks, 0 failed", out, "every check passes")
        self.assertEqual(0, result.returncode)

    def test_every_table(self):
        self.run_tables(1252, *(["win64"] if WIN64 else []))

    def test_the_code_page_tables_under_932(self):
        self.run_tables(932, "codepage")


if __name__ == "__main__":
    unittest.main()

"""Documentation and Support of the real launcher under Wine."""
import os
import stat
import unittest

from harness import (BROWSER, DOC_URL, INSTALLER, MAIN_TITLE, SCRATCH, SUPPORT_URL, SYSTEM_FOLDER, StandinLog,
                     WineTest, wait_until)

# A browser's name no program of Wine's has.
BARE_NAME = "cardwick_web.exe"


class WebPageTest(WineTest):
    def setUp(self):
        super().setUp()
        self.browser = StandinLog(self, "browser")
        self.original = self.reg_values("HKCR\\.html")

    def tearDown(self):
        super().tearDown()
        self.reg_delete("HKCR\\.html")
        if self.original and "(Default)" in self.original:
            self.reg_add("HKCR\\.html", None, self.original["(Default)"][1])

    def command_lines(self, count):
        def lines():
            found = self.browser.values("cmdline")
            return found if len(found) >= count else None
        return wait_until("%d browser starts" % count, lines, 20)

    def run_pages(self):
        self.launch(env={"CARDWICK_BROWSER_LOG": self.browser.windows_path()})
        self.keys(MAIN_TITLE, "Tab", "Return")  # Documentation
        self.keys(MAIN_TITLE, "Tab", "Return")  # Support, at once: the menu did not wait
        return self.command_lines(2)

    def test_the_address_goes_in_the_place_of_the_placeholder(self):
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        lines = self.run_pages()
        self.assertEqual(['"%s" "%s"' % (BROWSER, DOC_URL), '"%s" "%s"' % (BROWSER, SUPPORT_URL)], lines)
        self.assertTrue(self.window(MAIN_TITLE)["enabled"])

    def test_without_a_placeholder_the_address_is_appended(self):
        self.associate(".html", "cardwick.browser", '"%s" -new' % BROWSER)
        lines = self.run_pages()
        self.assertEqual(['"%s" -new %s' % (BROWSER, DOC_URL), '"%s" -new %s' % (BROWSER, SUPPORT_URL)], lines)

    def test_the_users_http_choice_opens_both_pages(self):
        # Browsers no longer change ".html" on Windows 8 and later; the default is the user's http choice.
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        chosen = self.chosen_copy(BROWSER)
        self.choose("http", "CardwickChosenHTML", '"%s" --single-argument %%1' % chosen)
        lines = self.run_pages()
        self.assertEqual(['"%s" --single-argument %s' % (chosen, DOC_URL),
                          '"%s" --single-argument %s' % (chosen, SUPPORT_URL)], lines)
        self.assertEqual([DOC_URL, SUPPORT_URL], self.browser.values("arg"), "one argument each")

    def test_an_http_choice_without_a_command_leaves_the_html_association(self):
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        self.choose("http", "CardwickGoneHTML")
        lines = self.run_pages()
        self.assertEqual(['"%s" "%s"' % (BROWSER, DOC_URL), '"%s" "%s"' % (BROWSER, SUPPORT_URL)], lines)

    def test_the_newer_http_choice_wins_over_a_stale_older_one(self):
        # Windows 11 since its 2025 updates keeps the pick under UserChoiceLatest and may leave UserChoice
        # on the browser the user left: the second stand-in browser, chosen last, gets both pages.
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        self.choose("http", "CardwickStaleHTML", '"%s" --stale %%1' % BROWSER)
        chosen = self.chosen_copy(BROWSER)
        self.choose_latest("http", "CardwickChosenHTML", '"%s" --single-argument %%1' % chosen)
        lines = self.run_pages()
        self.assertEqual(['"%s" --single-argument %s' % (chosen, DOC_URL),
                          '"%s" --single-argument %s' % (chosen, SUPPORT_URL)], lines)
        self.assertEqual([DOC_URL, SUPPORT_URL], self.browser.values("arg"), "one argument each")

    def test_a_browser_beside_the_launcher_does_not_run_the_systems_one_does(self):
        # The download folder holds a copy of the launcher and is its working folder; a page had a file
        # saved there under the browser's registered bare name: the stand-in installer, which logs apart.
        downloads, exe = self.downloads()
        planted = StandinLog(self, "planted")
        self.put_tool(INSTALLER, downloads, BARE_NAME)
        self.put_tool(BROWSER, SYSTEM_FOLDER, BARE_NAME)
        self.associate(".html", "cardwick.browser", '%s "%%1"' % BARE_NAME)
        self.launch(cwd=downloads, exe=exe, env={"CARDWICK_BROWSER_LOG": self.browser.windows_path(),
                                                 "CARDWICK_INSTALLER_LOG": planted.windows_path()})
        self.keys(MAIN_TITLE, "Tab", "Return")  # Documentation
        self.assertEqual(['%s "%s"' % (BARE_NAME, DOC_URL)], self.command_lines(1), "the command as registered")
        self.assertEqual([DOC_URL], self.browser.values("arg"))
        self.assertEqual([], planted.lines(), "the program beside the launcher ran")

    def host_browser(self):
        """A host "browser" that winebrowser hands pages to, logging them; set as Wine's only browser."""
        host_browser = os.path.join(SCRATCH, "host-browser.sh")
        with open(host_browser, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.browser.path)
        os.chmod(host_browser, os.stat(host_browser).st_mode | stat.S_IEXEC)
        self.reg_add("HKCU\\Software\\Wine\\WineBrowser", "Browsers", host_browser)

    def test_wines_own_http_choice_starts_its_browser_with_the_address(self):
        # A fresh prefix makes Wine's own "http" class the user's http choice: the page goes to winebrowser,
        # not to the stand-in registered for ".html".
        self.assertIn("winebrowser", self.reg_values("HKCR\\http\\shell\\open\\command")["(Default)"][1].lower())
        self.associate(".html", "cardwick.browser", '"%s" "%%1"' % BROWSER)
        self.choose("http", "http")
        self.host_browser()
        self.launch()
        self.keys(MAIN_TITLE, "Tab", "Return")

        self.assertEqual([DOC_URL], wait_until("winebrowser to pass on the page", self.browser.lines, 30))

    def test_wines_own_html_class_starts_its_browser_with_the_address(self):
        # A fresh prefix with mshtml turned off has Wine's htmlfile class but no ".html" pointing at it:
        # link them as Wine's own set-up does, and let winebrowser hand the page to a host "browser".
        command = self.reg_values("HKCR\\htmlfile\\shell\\open\\command")
        self.assertIn("winebrowser", command["(Default)"][1].lower())
        self.reg_add("HKCR\\.html", None, "htmlfile")
        self.host_browser()
        self.launch()
        self.keys(MAIN_TITLE, "Tab", "Return")

        self.assertEqual([DOC_URL], wait_until("winebrowser to pass on the page", self.browser.lines, 30))

    def test_no_association_or_a_missing_program_does_nothing_visible(self):
        for name, setup in (("none", lambda: self.reg_delete("HKCR\\.html")),
                            ("missing", lambda: self.associate(".html", "cardwick.browser",
                                                               '"C:\\nowhere\\browser.exe" "%1"'))):
            with self.subTest(association=name):
                setup()
                launcher = self.launch()
                self.keys(MAIN_TITLE, "Tab", "Return", "Tab", "Return")
                tops = [w["text"] for w in self.windows()]
                self.assertEqual([MAIN_TITLE], tops)
                self.assertTrue(self.window(MAIN_TITLE)["enabled"])
                self.keys(MAIN_TITLE, "Tab", "Return")  # Exit
                self.assertEqual(0, launcher.wait_exit())


if __name__ == "__main__":
    unittest.main()

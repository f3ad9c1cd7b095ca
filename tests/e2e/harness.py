"""End-to-end harness: the real launcher under Wine on a virtual X display, driven with xdotool.

Two kinds of Wine prefix: win32, and win64, where the launcher runs as a 32-bit program under WoW64 as on
64-bit Windows. CARDWICK_E2E_ARCH names the kind (win32 unless set); each kind is booted once per test run
(`python3 harness.py --boot`, into BOOTED) in a folder of its own, build/windows/e2e/<kind>. Each test
module runs in its own process with its own copy of that prefix (PREFIX) and scratch folder (SCRATCH),
both under build/windows/e2e/<kind>/<copy>, where <copy> is CARDWICK_E2E_COPY (ctest gives each module
its name) or "by-hand"; so modules of both kinds can run side by side, sharing no Wine server, registry
or drive C. Each test class starts from a fresh copy and its own Xvfb display; each test starts the
copy's Wine server for good and ends it, with every Wine process, when it ends.

What the tests expect of the exe follows the build's settings, from the build tree's settings.json: the
licence and the archive it carries, the web host and the two addresses that configure makes from it,
whether it has a manifest. Its names and texts (the windows' titles, the boxes' caption and texts, the
wait's debug line, the archive's name, the record) come from the product's headers, read as the compiler
reads them.

Shared by the modules: the control ids, the licence check, the stand-ins' logs (StandinLog), the
stand-in installer's settings and the walk through the Install road (InstallCase), with what several
modules do along it: a quiet host command, accepting the licence, a host locale, the box that says the
archive could not be written, the waits at the end of the road. Xvfb, Wine and xdotool themselves are
driven by tests/wine/driver.py, which scripts/run and the benchmark share."""
import getpass
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine"))
import driver  # noqa: E402 (from the folder above)
from driver import Display, wait_until  # noqa: E402,F401 (the modules take them from here)
from product import LICENCE_TITLE, MAIN_TITLE, PRODUCT_HEADERS, product_text  # noqa: E402,F401 (the product's texts, from its headers)

BUILD = os.path.abspath(os.environ.get("CARDWICK_BUILD", os.path.join(os.path.dirname(__file__), "../../build/windows")))
SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
ARCH = os.environ.get("CARDWICK_E2E_ARCH") or "win32"
ARCHES = driver.KINDS
if ARCH not in ARCHES:
    raise SystemExit("CARDWICK_E2E_ARCH is %r; the prefix kinds are %s" % (ARCH, " and ".join(ARCHES)))
WIN64 = ARCH == "win64"
E2E = os.path.join(BUILD, "e2e")
KIND = os.path.join(E2E, ARCH)
BOOTED = os.path.join(KIND, "prefix")
COPY = os.path.join(KIND, os.environ.get("CARDWICK_E2E_COPY") or "by-hand")
PREFIX = os.path.join(COPY, "prefix")
SCRATCH = os.path.join(COPY, "scratch")
LAUNCHER = os.path.join(BUILD, "cardwick_setup.exe")
USER_TEMP = os.path.join(PREFIX, "drive_c", "users", getpass.getuser(), "Temp")  # Wine's TEMP in our prefix
# The system folder as a 32-bit program sees it: on 64-bit Windows its System32 is redirected to SysWOW64.
SYSTEM_FOLDER = os.path.join(PREFIX, "drive_c", "windows", "syswow64" if WIN64 else "system32")


def debug_shown(text):
    """A text given to OutputDebugStringA as Wine's debug channel shows it: quoted, with C escapes."""
    for plain, escaped in (("\\", "\\\\"), ('"', '\\"'), ("\n", "\\n"), ("\r", "\\r"), ("\t", "\\t")):
        text = text.replace(plain, escaped)
    return '"%s"' % text


BOX_TITLE = product_text("CARDWICK_BOX_CAPTION")  # the launcher's message boxes
VERSION_TEXT = product_text('CARDWICK_PRODUCT_NAME " Version " CARDWICK_VERSION')
WRITE_FAILURE = product_text("FAILURE_TEXT(FAILURE_WRITE)")  # and then the archive's path
START_FAILURE = product_text("FAILURE_TEXT(FAILURE_START)")  # and then the command line
POLL_DEBUG_LINE = product_text("POLL_DEBUG_LINE")
RECORD_KEY = "HKCU\\" + product_text("RECORD_KEY")
RECORD = {
    "Installed Edition": ("REG_SZ", product_text("CARDWICK_EDITION")),
    "Installed Version": ("REG_SZ", product_text("CARDWICK_RECORD_VERSION")),
    "User Name": ("REG_SZ", ""),
}
TOOLS_WIN = "C:\\cardwick-tools"
INSTALLER = TOOLS_WIN + "\\standin_installer.exe"
BROWSER = TOOLS_WIN + "\\standin_browser.exe"
ARCHIVE_NAME = product_text("PACKAGE_FILE_NAME")
CHOSEN_WIN = TOOLS_WIN + "\\chosen"  # where a test puts the program it makes the user's choice
# A launcher's WINEDEBUG under which each of its debug lines carries Wine's tick count (timed_debug_lines).
TIMED_DEBUG = "warn+debugstr,+timestamp"

# Control ids of the two dialogs (IDYES and IDNO are Windows' own).
IDC_INSTALL, IDC_DOCUMENTATION, IDC_SUPPORT, IDC_EXIT = 1000, 1001, 1002, 1003
IDC_LICENSE_TEXT, IDC_VERSION_LABEL, IDC_INSTALL_HINT = 1006, 1007, 1009
IDYES, IDNO = 6, 7


def choice_key(name):
    """Where Windows 8 and later keep the user's choice for an extension (".sis") or a scheme ("http")."""
    kind = "CurrentVersion\\Explorer\\FileExts" if name.startswith(".") else "Shell\\Associations\\UrlAssociations"
    return "HKCU\\Software\\Microsoft\\Windows\\%s\\%s\\UserChoice" % (kind, name)


def read_settings(build=BUILD):
    """The build settings that configure wrote for the tests; paths made absolute against the source tree."""
    path = os.path.join(build, "settings.json")
    if not os.path.exists(path):
        raise SystemExit("%s is missing: configure the build first (cmake --preset windows)" % path)
    with open(path) as f:
        settings = json.load(f)
    for key in ("license_file", "archive_file"):
        settings[key] = os.path.join(SOURCE, settings[key])
    return settings


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


SETTINGS = read_settings()
LICENSE = SETTINGS["license_file"]
ARCHIVE = SETTINGS["archive_file"]
LICENSE_BYTES = read_bytes(LICENSE)
LICENSE_TEXT = LICENSE_BYTES.decode("ascii")  # configure refuses any other licence
ARCHIVE_BYTES = read_bytes(ARCHIVE)
ARCHIVE_SIZE = len(ARCHIVE_BYTES)
WEB_HOST = SETTINGS["web_host"]
DOC_URL = SETTINGS["doc_url"]  # the two addresses as configure made them from the host and the version
SUPPORT_URL = SETTINGS["support_url"]
MANIFEST = SETTINGS["manifest"]
VERSION_INFO = SETTINGS.get("version_info", False)


def base_env(display=None, prefix=PREFIX):
    return driver.environment(prefix, ARCH, display)


def locale_exists(name):
    """Whether the host has the locale ("ja_JP.UTF-8"), under which Wine takes that ANSI code page."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = name.lower().replace("-", "")
    return any(entry.lower().replace("-", "") == wanted for entry in listed)


def run_quietly(*command):
    """A host command whose output is kept for the test to look at, not shown."""
    return subprocess.run(list(command), capture_output=True, text=True)


def start_server(prefix):
    driver.start_server(base_env(prefix=prefix))


def stop_server(prefix):
    driver.stop_server(base_env(prefix=prefix))


def remove_prefix(prefix):
    driver.remove_prefix(base_env(prefix=prefix))


def boot():
    """A fresh prefix of this kind for this run, with our tools copied to C:\\cardwick-tools. The other
    kind's folder is left alone: it may be booting at the same time."""
    for prefix in glob.glob(os.path.join(KIND, "*", "prefix")) + [BOOTED]:
        remove_prefix(prefix)
    shutil.rmtree(KIND, ignore_errors=True)
    for stale in set(os.listdir(E2E) if os.path.isdir(E2E) else []) - set(ARCHES):
        # Prefixes and copies of a tree that kept them straight under e2e/ (1 GB and more).
        for prefix in (os.path.join(E2E, stale, "prefix"), os.path.join(E2E, stale)):
            if os.path.exists(os.path.join(prefix, "system.reg")):
                stop_server(prefix)
        shutil.rmtree(os.path.join(E2E, stale), ignore_errors=True)
    os.makedirs(KIND)
    env = base_env(prefix=BOOTED)
    driver.boot(env)
    env.pop("DISPLAY", None)
    # Wine's set-up makes winebrowser the user's http choice, which the launcher follows before ".html":
    # the tests register their own browsers, and make one the choice where that is what they are about.
    subprocess.run(["wine", "reg", "delete", choice_key("http"), "/f"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # No window manager runs on the tests' displays: a window that Wine leaves to a manager is, when it
    # hides, waited for until a 2 s time-out ("wait_for_withdrawn_state"), which no manager ends there.
    # The launcher waited so long between Yes and the installer's start, each box or dialog to go.
    driver.x11_driver(env, "Managed", "N")
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    tools = windows_to_host(TOOLS_WIN, BOOTED)
    os.makedirs(tools, exist_ok=True)
    for name in ("probe.exe", "standin_installer.exe", "standin_browser.exe", "autoplay.exe", "shell_icon.exe"):
        shutil.copy(os.path.join(BUILD, name), tools)
    print("booted", ARCH, BOOTED)


def copy_booted(log_pixels=None):
    """This process's own copy of the booted prefix; symbolic links (dosdevices, the user's folders) stay
    as they are. `log_pixels`: the copy runs at that dpi, written into its registry file before any
    program runs in it and while no Wine server holds that registry."""
    remove_prefix(PREFIX)
    os.makedirs(SCRATCH, exist_ok=True)
    driver.copy_prefix(BOOTED, PREFIX)
    if log_pixels:
        driver.set_dpi(PREFIX, log_pixels)


def windows_to_host(path, prefix=PREFIX):
    return driver.windows_to_host(path, prefix)


def host_to_windows(path, prefix=PREFIX):
    return driver.host_to_windows(path, prefix)


class Launcher:
    """One run of the launcher, its standard error (debug output) kept in a file."""

    def __init__(self, case, cwd, args=(), env=None, exe=None):
        self.case = case
        self.stderr_path = os.path.join(SCRATCH, "%s.stderr" % case.id().split(".")[-1])
        self.stderr = open(self.stderr_path, "wb")
        run_env = case.env()
        run_env["WINEDEBUG"] = "warn+debugstr"
        if case.locale:
            run_env.update(LANG=case.locale, LC_ALL=case.locale)
        run_env.update(env or {})
        self.process = subprocess.Popen(["wine", exe or case.launcher] + list(args), cwd=cwd, env=run_env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr)

    def wait_exit(self, timeout=20):
        code = self.process.wait(timeout)
        self.stderr.close()
        return code

    def running(self):
        return self.process.poll() is None

    def debug_lines(self):
        return [text for _, text in self.timed_debug_lines()]

    def timed_debug_lines(self):
        """[(tick count in ms, text)] of its OutputDebugStringA lines; the tick count (GetTickCount's) is
        there for a run started with WINEDEBUG=TIMED_DEBUG, None otherwise."""
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            lines = [line.split(b"OutputDebugStringA ", 1) for line in f.read().splitlines()
                     if b"OutputDebugStringA " in line]
        timed = re.compile(rb"^(\d+)\.(\d{3}):")
        return [(int(m.group(1)) * 1000 + int(m.group(2)) if m else None, text.decode("latin-1").strip())
                for m, text in ((timed.match(head), text) for head, text in lines)]


class WineTest(unittest.TestCase):
    display = None
    failed = False
    launcher = LAUNCHER  # a module that tests another build of the exe names it here
    # A host locale ("ja_JP.UTF-8") that the launcher runs under, from which Wine takes its ANSI code page;
    # a test of such a class is skipped on a host without it.
    locale = None

    @classmethod
    def setUpClass(cls):
        if not os.path.isdir(BOOTED):
            raise unittest.SkipTest("no Wine prefix: run `python3 harness.py --boot` first")
        cls.failed = False
        copy_booted()
        cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        stop_server(PREFIX)
        cls.display.close()
        # Each copy is as large as the booted prefix; one is kept only where a test failed in it.
        if not cls.failed:
            shutil.rmtree(PREFIX)

    def run(self, result=None):
        before = len(result.failures) + len(result.errors) if result else 0
        outcome = super().run(result)
        if result and len(result.failures) + len(result.errors) > before:
            type(self).failed = True
        return outcome

    def setUp(self):
        if self.locale and not locale_exists(self.locale):
            self.skipTest("no %s locale on this host: scripts/deps makes it" % self.locale)
        self.launchers = []
        self.work = os.path.join(PREFIX, "drive_c", "cardwick-e2e", self.id().split(".")[-1])
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.start_wine()
        self.reg_delete(RECORD_KEY)
        self.reg_delete("HKCR\\.sis")  # a test that wants a phone installer registers its own

    def tearDown(self):
        self.stop_wine(restart=False)

    def start_wine(self):
        """The prefix's Wine server, up until stop_wine: every command of the test and the launcher meet
        the same running server, never one that is ending by itself."""
        start_server(PREFIX)

    def stop_wine(self, restart=True):
        """Ends every Wine process and the server; the registry and the files of the prefix stay as they
        are. `restart`: and starts a fresh server for what the test does next."""
        stop_server(PREFIX)
        for launcher in self.launchers:
            if launcher.running():
                launcher.process.kill()
            launcher.process.wait(10)
            launcher.stderr.close()
        if restart:
            self.start_wine()

    def env(self):
        return base_env(self.display.name)

    # Wine and the registry

    def wine(self, *args, check=True):
        return driver.wine(self.env(), *args, check=check)

    # `view` 64: through the 64-bit registry view of a win64 prefix (driver.reg_view).
    reg_view = staticmethod(driver.reg_view)

    def reg_add(self, key, value, data, kind="REG_SZ", view=None):
        driver.reg_add(self.env(), key, value, data, kind, view)

    def reg_delete(self, key):
        self.wine("reg", "delete", key, "/f", check=False)

    def reg_values(self, key, view=None):
        """{name: (type, data)} of a key; None when it does not exist."""
        result = self.wine("reg", "query", key, *self.reg_view(view), check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split("    ")
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return values

    def associate(self, extension, program_class, command, kind="REG_SZ", view=None):
        driver.associate(self.env(), extension, program_class, command, kind, view)

    def choose(self, name, program_class, command=None):
        """Makes program_class the user's choice for an extension or a scheme, with the Hash value Windows
        writes beside it, and gives the class an open command when one is given; undone after the test."""
        key = choice_key(name)
        self.addCleanup(self.reg_delete, key)
        self.reg_add(key, "ProgId", program_class)
        self.reg_add(key, "Hash", "x2GUhTGYVJY=")
        if command is not None:
            self.reg_add("HKCR\\%s\\shell\\open\\command" % program_class, None, command)

    def choose_latest(self, name, program_class, command=None):
        """As `choose`, under the key where Windows 11 keeps the choice since its 2025 updates: the ProgId on
        UserChoiceLatest\\ProgId, the Hash on UserChoiceLatest; undone after the test."""
        key = choice_key(name) + "Latest"
        self.addCleanup(self.reg_delete, key)
        self.reg_add(key + "\\ProgId", "ProgId", program_class)
        self.reg_add(key, "Hash", "k3ZzUk0vh0o=")
        if command is not None:
            self.reg_add("HKCR\\%s\\shell\\open\\command" % program_class, None, command)

    def chosen_copy(self, program):
        """A copy of one of our tools (C:\\cardwick-tools\\NAME.exe) in another folder, for a second program
        of its kind; gives its Windows path."""
        copy = CHOSEN_WIN + "\\" + program.rsplit("\\", 1)[1]
        os.makedirs(windows_to_host(CHOSEN_WIN), exist_ok=True)
        shutil.copy(windows_to_host(program), windows_to_host(copy))
        return copy

    def put_tool(self, program, folder, name):
        """A copy of one of our tools under `name` in `folder` (a host path), gone after the test."""
        path = os.path.join(folder, name)
        shutil.copy(windows_to_host(program), path)
        self.addCleanup(os.remove, path)
        return path

    def cd_drive(self, disc):
        """The host folder `disc` as the prefix's drive D:, a CD drive that nobody can write to: a read-only
        bind mount of the folder, mapped as the drive and typed cdrom; all undone after the test. Gives the
        mount's host path. Skips the test where no read-only bind mount can be made."""
        mount = disc + "-ro"
        os.makedirs(mount, exist_ok=True)
        refused = run_quietly("mount", "--bind", disc, mount)
        if refused.returncode != 0:
            self.skipTest("a bind mount cannot be made here: %s" % refused.stderr.strip())
        self.addCleanup(run_quietly, "umount", mount)  # after tearDown has ended Wine, which holds the folder
        refused = run_quietly("mount", "-o", "remount,ro,bind", mount)
        if refused.returncode != 0:
            self.skipTest("the bind mount cannot be made read-only: %s" % refused.stderr.strip())
        drive = os.path.join(PREFIX, "dosdevices", "d:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(mount, drive)
        self.addCleanup(os.remove, drive)
        self.reg_add("HKLM\\Software\\Wine\\Drives", "d:", "cdrom")
        self.addCleanup(self.wine, "reg", "delete", "HKLM\\Software\\Wine\\Drives", "/v", "d:", "/f", check=False)
        return mount

    def downloads(self):
        """A download folder with a copy of the launcher in it, to be started there as its working folder:
        gives the folder and the copy (host paths)."""
        folder = os.path.join(self.work, "Downloads")
        os.makedirs(folder)
        exe = os.path.join(folder, os.path.basename(self.launcher))
        shutil.copy(self.launcher, exe)
        return folder, exe

    # Windows on the display

    def launch(self, cwd=None, args=(), env=None, exe=None):
        """Starts the launcher (or a copy of it, `exe`) and waits for its main menu.

        Once in many runs, a start under Wine 8 and Xvfb kept a running launcher's main menu off the X
        server for a whole minute. The launcher asks for that window before it does anything else, so
        a start that stalls while the launcher still runs is reported, with what `describe` finds, and
        made once more on a fresh Wine. A launcher that ends without its window fails at once."""
        for attempt in (1, 2):
            launcher = Launcher(self, cwd or self.work, args, env, exe)
            self.launchers.append(launcher)
            try:
                self.main_menu(40 if attempt == 1 else 60)
                return launcher
            except AssertionError as error:
                report = "%s\n%s" % (error, self.describe(launcher))
                if attempt == 2 or not launcher.running():
                    raise AssertionError(report) from None
                print("\nWINE STALLED, starting once more: " + report, file=sys.stderr, flush=True)
                self.stop_wine()

    def describe(self, launcher):
        """What a test that timed out needs to tell a stalled Wine from a launcher that failed."""
        state = "running" if launcher.running() else "ended with %r" % launcher.process.returncode
        try:
            seen = [w["text"] for w in self.windows()]
        except Exception as error:  # the probe itself may be what stalls
            seen = "probe failed: %s" % error
        launcher.stderr.flush()
        with open(launcher.stderr_path, "rb") as f:
            tail = f.read().decode("latin-1").splitlines()[-20:]
        return "launcher %s; windows %r; its standard error ends:\n%s" % (state, seen, "\n".join(tail))

    def windows(self):
        """Top-level windows, each with its controls, as the probe sees them."""
        out = self.wine(TOOLS_WIN + "\\probe.exe").stdout
        tops = []
        for line in out.splitlines():
            if not line.startswith("{"):
                continue
            entry = json.loads(line)
            if entry["kind"] == "window":
                entry["controls"] = []
                tops.append(entry)
            elif tops:
                tops[-1]["controls"].append(entry)
        return tops

    def window(self, title, timeout=20):
        def find():
            for entry in self.windows():
                if entry["text"] == title:
                    return entry
            return None
        return wait_until("a window titled %r" % title, find, timeout)

    def no_window(self, title, timeout=10):
        wait_until("no window titled %r" % title, lambda: all(w["text"] != title for w in self.windows()), timeout)

    def x_window(self, title, timeout=20):
        return driver.wait_window(self.env(), title, timeout)

    def main_menu(self, timeout=60):
        self.x_window(MAIN_TITLE, timeout)
        return self.window(MAIN_TITLE, 30)

    def keys(self, title, *keys):
        """Gives the window the keyboard focus (there is no window manager) and types."""
        driver.keys(self.env(), title, *keys)

    def post(self, hwnd, message, wparam=0, lparam=0):
        self.wine(TOOLS_WIN + "\\probe.exe", "post", str(hwnd), str(message), str(wparam), str(lparam))

    @staticmethod
    def control(window, control_id):
        for control in window["controls"]:
            if control["id"] == control_id:
                return control
        raise AssertionError("no control %d in %r" % (control_id, window["text"]))

    @staticmethod
    def focused_id(window):
        for control in window["controls"]:
            if control["focus"]:
                return control["id"]
        return None

    def check_licence(self, licence, msg="the box holds the LIC resource"):
        """The licence dialog shows the build's licence whole, and the version line under it."""
        self.assertEqual(LICENSE_TEXT, self.control(licence, IDC_LICENSE_TEXT)["text"], msg)
        self.assertEqual(VERSION_TEXT, self.control(licence, IDC_VERSION_LABEL)["text"])

    def open_licence(self):
        """Install from the main menu, where the focus is on it; gives the licence dialog."""
        self.keys(MAIN_TITLE, "Return")
        return self.window(LICENCE_TITLE)


class StandinLog:
    """A stand-in program's log in SCRATCH, named after the test: key=value lines in the ANSI code page
    the stand-in ran under. The stand-in installer also leaves a copy of the archive it was given beside
    it (`copy`). Made empty when the test starts."""

    def __init__(self, case, kind, encoding="latin-1"):
        self.path = os.path.join(SCRATCH, "%s.%s.log" % (case.id().split(".")[-1], kind))
        self.copy = self.path + ".jar"
        self.encoding = encoding
        for path in (self.path, self.copy):
            if os.path.exists(path):
                os.remove(path)

    def windows_path(self):
        return host_to_windows(self.path)

    def lines(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, "rb") as f:
            return f.read().decode(self.encoding).splitlines()

    def entries(self):
        return [line.split("=", 1) for line in self.lines() if "=" in line]

    def values(self, key):
        return [v for k, v in self.entries() if k == key]

    def field(self, key, index=-1):
        values = self.values(key)
        return values[index] if values else None


class InstallCase(WineTest):
    """The Install road with the stand-in phone installer: its settings and log, and the walk through the
    licence."""
    log_encoding = "latin-1"  # the code page the launcher (and so the stand-in) runs under

    def setUp(self):
        super().setUp()
        self.installer = StandinLog(self, "installer", self.log_encoding)
        self.log = self.installer.path
        # The file that ends a stand-in started with installer_env(until=self.release), once the test
        # has done what it needed the installer running for (release_installer).
        self.release = self.installer.path + ".release"
        if os.path.exists(self.release):
            os.remove(self.release)

    def release_installer(self):
        with open(self.release, "wb"):
            pass

    def register_installer(self, command='"%s" "%%1"' % INSTALLER, kind="REG_SZ", view=None):
        self.associate(".sis", "cardwick.phone", command, kind, view)

    def installer_env(self, ms=0, code=0, broadcast=False, watch=False, log=None, until=None):
        """The stand-in installer logs (into `log`, a StandinLog, else the test's own), runs `ms`
        milliseconds, ends with `code`; `until`: and then runs on until that file (a host path) exists,
        up to two minutes, logging "until" ("seen", "timed out"), for a test that needs it running until
        something else has happened; `broadcast`: and first sends WM_SETTINGCHANGE to every top-level
        window, as installers that change the environment do; `watch`: and reads its archive anew every
        50 ms meanwhile, logging how often ("watched") and the first change it saw ("change", "none")."""
        env = {"CARDWICK_INSTALLER_LOG": (log or self.installer).windows_path(), "CARDWICK_INSTALLER_MS": str(ms),
               "CARDWICK_INSTALLER_EXIT": str(code)}
        if until:
            env["CARDWICK_INSTALLER_UNTIL"] = host_to_windows(until)
        if broadcast:
            env["CARDWICK_INSTALLER_BROADCAST"] = "1"
        if watch:
            env["CARDWICK_INSTALLER_WATCH"] = "1"
        return env

    def entries(self):
        return self.installer.entries()

    def check_polled(self, launcher):
        """The launcher, started with WINEDEBUG=TIMED_DEBUG, polled the stand-in installer once a second
        while it ran and stopped when it had ended, by the tick count that both read: polls a second
        apart (not two), at least one for each whole second of its run, none a second after its end.
        However late Wine starts the installer, the polls before its start are right too. Gives the
        polls' tick counts."""
        polls = [at for at, line in launcher.timed_debug_lines() if POLL_DEBUG_LINE.strip() in line]
        started, ended = int(self.field("started_tick")), int(self.field("ended_tick"))
        seen = "polls at %r for a run from %d to %d" % (polls, started, ended)
        self.assertGreaterEqual(len(polls), max(1, (ended - started) // 1000), seen)
        gaps = [later - earlier for earlier, later in zip(polls, polls[1:])]
        self.assertTrue(all(990 <= gap < 2000 for gap in gaps), "a poll a second: %s" % seen)
        self.assertLess(polls[-1], ended + 1000, "none once the installer had ended: %s" % seen)
        return polls

    def field(self, key, index=-1):
        return self.installer.field(key, index)

    def install(self, answer="Yes"):
        """Install, then Yes (or "No"); gives the licence dialog as it was shown."""
        licence = self.open_licence()
        if answer == "No":
            self.keys(LICENCE_TITLE, "Tab", "Return")
        else:
            self.keys(LICENCE_TITLE, "Return")
        return licence

    def accept(self):
        """Install, then Yes; gives the licence text box's text as it was shown."""
        text = self.control(self.install(), IDC_LICENSE_TEXT)["text"]
        self.no_window(LICENCE_TITLE)
        return text

    def road_ends(self, folder=None, timeout=30):
        """The end of the Install road from `folder` (the work folder unless given): the stand-in installer
        ends, the archive goes, the record is written. Gives the record."""
        wait_until("the installer to end", lambda: self.field("done"), timeout)
        wait_until("the archive to go", lambda: not os.path.exists(self.archive_in(folder or self.work)), 10)
        return wait_until("the record", lambda: self.reg_values(RECORD_KEY))

    def closes_the_write_failure(self, archive):
        """The one box that says the archive (a Windows path) could not be written; once it is closed, the
        record follows. Gives the box as it was shown."""
        box = self.window(BOX_TITLE)
        self.assertIn(WRITE_FAILURE + archive, [c["text"] for c in box["controls"]])
        self.keys(BOX_TITLE, "Return")
        self.no_window(BOX_TITLE)
        self.assertTrue(wait_until("the record", lambda: self.reg_values(RECORD_KEY), 30))
        return box

    @staticmethod
    def archive_in(folder):
        return os.path.join(folder, ARCHIVE_NAME)

    # "CW", the launcher's process id in hex, the try's number: the first try, in a temp folder with none of ours.
    OWN_FOLDER = re.compile(r"^CW[0-9A-F]{1,8}\.0$")

    def install_through_temp(self, cwd, medium, exe=None, args=(), env=None):
        """The whole road from `cwd`, whose folder `medium` (a host path) never holds anything of this run
        once the launcher has tried it: the licence, the archive whole in a new folder under temp, the
        installer started there on its short path, archive and folder gone at the end, the record. `exe`,
        `args`, `env`: what starts the launcher, as `launch` takes them. Gives the launcher's run."""
        temp = USER_TEMP
        self.assertTrue(os.path.isdir(temp), temp)
        temp_before = sorted(os.listdir(temp))
        before = sorted(os.listdir(medium))
        launcher = self.launch(cwd=cwd, env=dict(self.installer_env(ms=1500), **(env or {})), exe=exe, args=args)
        self.assertEqual(LICENSE_TEXT, self.accept(), "the licence is shown")
        wait_until("the stand-in installer to copy the archive", lambda: self.field("copied"), 30)
        ours = sorted(set(os.listdir(temp)) - set(temp_before))
        self.assertEqual(1, len(ours), "one folder of ours under temp: %r" % ours)
        self.assertRegex(ours[0], self.OWN_FOLDER)
        folder = os.path.join(temp, ours[0])
        self.assertEqual([ARCHIVE_NAME], os.listdir(folder), "the archive alone is in it")
        self.assertEqual(host_to_windows(folder).lower(), self.field("cwd").lower(), "the installer starts there")
        arg = self.field("arg")
        self.assertTrue(arg.isascii() and " " not in arg, "a short path: %r" % arg)
        self.assertTrue(arg.lower().startswith(host_to_windows(folder).lower() + "\\"), arg)
        self.check_handed_archive()
        self.assertEqual(before, sorted(os.listdir(medium)), "nothing is written on the medium")
        self.assertTrue(self.road_ends(folder))
        wait_until("our folder to go", lambda: not os.path.exists(folder), 10)
        self.assertEqual(temp_before, sorted(os.listdir(temp)), "nothing is left in temp")
        self.assertEqual(before, sorted(os.listdir(medium)), "nothing is left on the medium")
        return launcher

    def check_handed_archive(self, log=None):
        """The stand-in was handed the archive whole: the SIS resource, byte for byte."""
        log = log or self.installer
        self.assertEqual(str(ARCHIVE_SIZE), log.field("size"), "the installer is handed the archive: %r" % log.entries())
        got = read_bytes(log.copy) if os.path.exists(log.copy) else b""
        self.assertTrue(ARCHIVE_BYTES == got, "the archive is the SIS resource byte for byte (%d bytes copied)" % len(got))


def main():
    if sys.argv[1:] == ["--boot"]:
        boot()
    else:
        print("usage: harness.py --boot   (boots the kind CARDWICK_E2E_ARCH names: win32, the default, or win64)",
              file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()

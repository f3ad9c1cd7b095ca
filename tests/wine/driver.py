"""Wine on a virtual X display, driven with xdotool: the one place that starts Xvfb, makes the Wine
environment, boots a prefix of either kind, finds windows and types into them. The end-to-end harness,
scripts/run and the benchmark all go through it.

Most calls take the environment that `environment` makes for a prefix (with DISPLAY once a display is
chosen), so a caller can add its own variables to it."""
import locale
import os
import shutil
import subprocess
import tempfile
import time

# win32: a 32-bit Windows; win64: a 64-bit one, where the launcher runs under WoW64.
KINDS = ("win32", "win64")
# A fresh prefix would offer to install Mono and Gecko, in dialogs that wait for a person.
DLL_OVERRIDES = "mscoree,mshtml="


def environment(prefix, kind="win32", display=None):
    """The environment of Wine commands in a prefix of that kind; Wine's own debug output is off."""
    if kind not in KINDS:
        raise ValueError("%r is no prefix kind; the kinds are %s" % (kind, " and ".join(KINDS)))
    env = dict(os.environ, WINEPREFIX=prefix, WINEDLLOVERRIDES=DLL_OVERRIDES, WINEDEBUG="-all", WINEARCH=kind)
    if display:
        env["DISPLAY"] = display
    return env


def wait_until(what, predicate, timeout=20.0, interval=0.2):
    """The predicate's first true value; an AssertionError naming `what` once `timeout` seconds have gone."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Display:
    """An Xvfb server of its own. Xvfb picks a free display number and writes it to a pipe (-displayfd),
    so any number of them start side by side; the number is read up to its line end, whole."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp"], pass_fds=(write,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait(10)


# The prefix

def boot(env):
    """Makes the prefix of env (WINEPREFIX, WINEARCH) and waits until Wine has finished with it. No
    display: nothing of the boot is shown."""
    env = dict(env)
    env.pop("DISPLAY", None)
    subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, check=True)


def start_server(env):
    """Starts the prefix's Wine server for good (`wineserver -p`): it stays up between one Wine command and
    the next until stop_server ends it. A server started by a command ends by itself a few seconds after
    the last program has gone, and a program that connects while it ends fails at its start ("recvmsg:
    Connection reset by peer"). A server that runs already, which keeps its own timeout, is ended first."""
    if subprocess.run(["wineserver", "-p"], env=env, stderr=subprocess.DEVNULL).returncode != 0:
        stop_server(env)
        subprocess.run(["wineserver", "-p"], env=env, check=True)


def stop_server(env):
    """Ends every Wine process of the prefix and waits until its server is gone."""
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)


def remove_prefix(env):
    # A server left running on a deleted folder would serve a later prefix that gets the same inode.
    prefix = env["WINEPREFIX"]
    if os.path.isdir(prefix):
        stop_server(env)
        shutil.rmtree(prefix)


# Files of a prefix that Wine only reads: its programs, DLLs and drivers, fonts and code-page tables,
# nearly all of its 0.6 GB (1.3 GB for win64).
READ_ONLY_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".ax", ".ds", ".tlb", ".nls", ".ttf")


def copy_prefix(source, target):
    """A copy of a prefix whose read-only files (READ_ONLY_SUFFIXES) are hard links to the source's, the
    rest (the registry, the ini files, the symbolic links) copied: made in a fraction of a second where
    copying it all wrote gigabytes when many copies were made at once. Nothing may write into such a file
    in place, which would change it in every copy: put a program under a new name instead."""
    def link_or_copy(from_path, to_path):
        if from_path.lower().endswith(READ_ONLY_SUFFIXES):
            os.link(from_path, to_path)
        else:
            shutil.copy2(from_path, to_path)
    shutil.copytree(source, target, symlinks=True, copy_function=link_or_copy)


def set_dpi(prefix, log_pixels):
    """Makes the prefix run at that dpi ("LogPixels" under HKCU\\Control Panel\\Desktop). Written into its
    registry file, so call it while no Wine server holds the prefix and before any program runs in it:
    Wine keeps the dpi it first ran with."""
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    at = next(i for i, line in enumerate(lines) if line.startswith("[Control Panel\\\\Desktop]")) + 1
    while lines[at].startswith("#"):  # the key's time stamp comes before its values
        at += 1
    lines.insert(at, '"LogPixels"=dword:%08x' % log_pixels)
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines))


def windows_to_host(path, prefix):
    assert path[1:3] == ":\\", path
    drive = {"c": os.path.join(prefix, "drive_c"), "z": "/"}[path[0].lower()]
    return os.path.join(drive, *path[3:].split("\\"))


def host_to_windows(path, prefix):
    path = os.path.abspath(path)
    drive_c = os.path.join(prefix, "drive_c")
    if path.startswith(drive_c + "/"):
        return "C:\\" + path[len(drive_c) + 1:].replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


# Wine commands and the registry

def wine(env, *args, check=True, cwd=None, timeout=60, text=True):
    """Runs a Wine program to its end; gives its exit code and output (text, or bytes with `text` False).

    The output goes through files, not pipes: a Wine service that the program starts (services.exe and
    the others, once the server is new) inherits its standard handles and outlives it, and a pipe stays
    open until that service ends, seconds after the program under a server that ends by itself, never
    under one that stays up (start_server)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run(["wine"] + list(args), env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=err, timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        output = [out.read(), err.read()]
    if text:
        # As a text-mode pipe reads: in the locale's encoding, line ends made "\n".
        output = [data.decode(locale.getpreferredencoding(False), "replace").replace("\r\n", "\n").replace("\r", "\n")
                  for data in output]
    result = subprocess.CompletedProcess(["wine"] + list(args), code, *output)
    if check:
        result.check_returncode()
    return result


def reg_view(view):
    """`view` 64 goes through the 64-bit registry view of a win64 prefix, as a 64-bit program would; without
    it, `wine reg` is the 32-bit reg.exe there and sees what the launcher sees."""
    return ["/reg:%d" % view] if view else []


def reg_add(env, key, value, data, kind="REG_SZ", view=None):
    """`value` None is the key's default value."""
    name = ["/ve"] if value is None else ["/v", value]
    # Its output is not read: the Wine services that the command may start inherit the pipes, and under a
    # persistent server (the benchmark's) they would hold them open for good.
    subprocess.run(["wine", "reg", "add", key, *name, "/t", kind, "/d", data, "/f", *reg_view(view)], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)


def associate(env, extension, program_class, command, kind="REG_SZ", view=None):
    """Registers `command` as the open command of files with that extension, under HKCR."""
    reg_add(env, "HKCR\\" + extension, None, program_class, view=view)
    reg_add(env, "HKCR\\%s\\shell\\open\\command" % program_class, None, command, kind, view)


def x11_driver(env, name, value):
    """A setting of Wine's X11 driver for this prefix ("Decorated", "Managed", ...)."""
    reg_add(env, "HKCU\\Software\\Wine\\X11 Driver", name, value)


# Windows on the display

def find_window(env, title):
    """The X window id of the last visible window with exactly that title, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def wait_window(env, title, timeout=20, interval=0.2):
    return wait_until("X to map %r" % title, lambda: find_window(env, title), timeout, interval)


def focus(env, xid):
    """Gives the window the keyboard focus; with no window manager on the display, nothing else does."""
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], env=env, check=True, timeout=20)


def click(env, x, y):
    """A click of the left mouse button at a point of the screen, once the pointer is there. xdotool's
    `mousemove --sync` waits for the pointer to move, and so for its own 15 s time-out when it is there
    already, as after a click on the same button."""
    at = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, capture_output=True, text=True,
                        check=True, timeout=20).stdout.split()
    move = [] if {"X=%d" % x, "Y=%d" % y} <= set(at) else ["mousemove", "--sync", str(x), str(y)]
    subprocess.run(["xdotool"] + move + ["click", "1"], env=env, check=True, timeout=20)


def key(env, name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env, check=True, timeout=20)


def keys(env, title, *names, pause=0.15):
    """Focuses the window with that title and types the keys, `pause` seconds after each."""
    focus(env, wait_window(env, title))
    for name in names:
        key(env, name)
        time.sleep(pause)

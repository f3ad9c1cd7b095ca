"""Measures the launcher against an NSIS peer under Wine: size beyond the payload, time to the first
window, DLLs loaded before it, peak memory, and the time from Yes to the phone installer's start; the
release build's figures beside, against a peer that asks for the current controls as it does. Run
through bench/run, which builds what it measures.
Usage: measure.py [RUNS]"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

from Xlib import X, display as xdisplay

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "wine"))
sys.path.insert(0, os.path.join(ROOT, "tests", "build"))
import driver  # noqa: E402 (Xvfb, Wine and xdotool, as the tests drive them)
from check_exe import RT_GROUP_ICON, RT_ICON, Pe  # noqa: E402 (the exe's resources, as its check reads them)
from product import LICENCE_TITLE, MAIN_TITLE  # noqa: E402 (from the product's headers)

BUILD = os.path.join(ROOT, "build", "windows")
BENCH = os.path.join(ROOT, "build", "bench")
PREFIX = os.path.join(BENCH, "prefix")
LICENSE = os.path.join(ROOT, "desktop/setup/resources/license.txt")
ARCHIVE = os.path.join(ROOT, "desktop/setup/resources/cardwick_ostra.jar")
LAUNCHER = os.path.join(BUILD, "cardwick_setup.exe")
RELEASE = os.path.join(ROOT, "build", "release", "cardwick_setup.exe")  # manifest: current controls, DPI aware
PEER = os.path.join(BENCH, "peer_setup.exe")
PEER_THEMED = os.path.join(BENCH, "peer_themed.exe")  # XPStyle on: the current controls, as the release build
MINIMAL = os.path.join(BENCH, "minimal.exe")
STANDIN = os.path.join(BUILD, "standin_installer.exe")
ENV = driver.environment(PREFIX, "win32")


def build_peers():
    os.makedirs(BENCH, exist_ok=True)
    for out, extra in ((PEER, []), (PEER_THEMED, ["-DTHEMED"])):
        subprocess.run(["makensis", "-V1", "-DOUT=" + out, "-DLICENSE=" + LICENSE, "-DARCHIVE=" + ARCHIVE] + extra +
                       [os.path.join(ROOT, "bench", "peer.nsi")], check=True)
    subprocess.run(["i686-w64-mingw32-gcc", "-Os", "-Wall", "-Wextra", "-Werror", "-nostdlib", "-s",
                    "-Wl,-e,_MinimalStart@0", "-Wl,--subsystem,windows:4.0", os.path.join(ROOT, "bench", "minimal.c"),
                    "-o", MINIMAL, "-lkernel32", "-luser32"], check=True)


def start_display():
    display = driver.Display()
    ENV["DISPLAY"] = display.name
    return display


def boot():
    driver.remove_prefix(ENV)
    os.makedirs(PREFIX)
    driver.boot(ENV)
    # No window manager runs on the virtual display: an X11 window that Wine lets a manager handle is, on
    # hiding, waited for until a 2 s time-out ("wait_for_withdrawn_state"), which a desktop never shows.
    driver.x11_driver(ENV, "Managed", "N")
    subprocess.Popen(["wineserver", "-p"], env=ENV).wait()  # stays up between runs: a warm Wine


class MapWatcher:
    """Tells when the next top-level window is mapped on the display."""

    def __init__(self):
        self.x = xdisplay.Display(ENV["DISPLAY"])
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def wait_map(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.MapNotify:
                    return time.monotonic()
            time.sleep(0.001)
        raise RuntimeError("no window was mapped within %d s" % timeout)


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def first_window(watcher, exe, work, trace=False):
    """(seconds to the first mapped window, peak resident kB while it is shown, DLLs loaded before it)."""
    env = dict(ENV, WINEDEBUG="+loaddll" if trace else "-all")
    loads = []
    watcher.drain()
    started = time.monotonic()
    process = subprocess.Popen(["wine", exe], cwd=work, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE if trace else subprocess.DEVNULL)
    if trace:
        def read():
            for line in process.stderr:
                if b"Loaded L" in line:
                    loads.append((time.monotonic(), line.split(b'L"', 1)[1].split(b'"', 1)[0].lower()))
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
    mapped = watcher.wait_map()
    time.sleep(0.3)
    peak = peak_kb(process.pid)
    process.send_signal(signal.SIGKILL)
    process.wait()
    time.sleep(0.5)  # let the server finish with the killed process before the next start
    dlls = len({name for at, name in loads if at <= mapped and name.endswith(b".dll")})
    return mapped - started, peak, dlls


def installer_log_started(log, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(log):
            with open(log) as f:
                for line in f:
                    if line.startswith("started="):
                        return int(line.split("=", 1)[1]) / 1000.0
        time.sleep(0.005)
    raise RuntimeError("the stand-in installer did not start")


def window_id(title, timeout=30):
    return driver.wait_window(ENV, title, timeout, interval=0.05)


def windows_path(path):
    return driver.host_to_windows(path, PREFIX)


def yes_to_installer(work, log):
    """Seconds from the Yes key to the stand-in installer's first line of code."""
    if os.path.exists(log):
        os.remove(log)
    env = dict(ENV, CARDWICK_INSTALLER_LOG=windows_path(log), CARDWICK_INSTALLER_MS="0")
    process = subprocess.Popen(["wine", LAUNCHER], cwd=work, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    driver.focus(ENV, window_id(MAIN_TITLE))
    driver.key(ENV, "Return")
    driver.focus(ENV, window_id(LICENCE_TITLE))
    time.sleep(0.3)
    pressed = time.time()
    driver.key(ENV, "Return")
    delay = installer_log_started(log) - pressed
    time.sleep(0.5)
    process.send_signal(signal.SIGKILL)
    process.wait()
    return delay


def direct_start(work, log):
    """Seconds from asking Wine to start the stand-in to its first line of code."""
    if os.path.exists(log):
        os.remove(log)
    env = dict(ENV, CARDWICK_INSTALLER_LOG=windows_path(log), CARDWICK_INSTALLER_MS="0")
    pressed = time.time()
    process = subprocess.Popen(["wine", STANDIN, windows_path(ARCHIVE)], cwd=work, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    delay = installer_log_started(log) - pressed
    process.wait()
    return delay


def row(name, ours, peer, unit, scale=1.0, digits=0):
    def fmt(values):
        return " / ".join("%.*f" % (digits, v * scale) for v in (min(values), statistics.median(values), max(values)))
    ratio = statistics.median(ours) / statistics.median(peer) if peer and statistics.median(peer) else float("nan")
    return "| %s (%s) | %s | %s | %s |" % (name, unit, fmt(ours), fmt(peer) if peer else "-",
                                           "%.2f" % ratio if peer else "-")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    build_peers()
    server = start_display()
    try:
        boot()
        work = os.path.join(BENCH, "work")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        driver.associate(ENV, ".sis", "bench.standin", '"%s" "%%1"' % windows_path(STANDIN))
        watcher = MapWatcher()
        exes = {"launcher": LAUNCHER, "peer": PEER, "minimal": MINIMAL, "release": RELEASE, "themed": PEER_THEMED}
        for exe in exes.values():  # warm-up: server, desktop and caches
            first_window(watcher, exe, work)
        times = {name: [] for name in exes}
        peaks = {name: [] for name in exes}
        for _ in range(runs):  # interleaved: A B C A B C ...
            for name, exe in exes.items():
                seconds, peak, _ = first_window(watcher, exe, work)
                times[name].append(seconds)
                peaks[name].append(peak)
        dlls = {name: [first_window(watcher, exe, work, trace=True)[2] for _ in range(3)] for name, exe in exes.items()}
        log = os.path.join(BENCH, "installer.log")
        via_yes, direct = [], []
        for _ in range(max(5, runs // 2)):
            via_yes.append(yes_to_installer(work, log))
            direct.append(direct_start(work, log))
    finally:
        driver.stop_server(ENV)
        server.close()

    payload = os.path.getsize(LICENSE) + os.path.getsize(ARCHIVE)
    extra = {name: [os.path.getsize(exes[name]) - payload] for name in ("launcher", "peer", "release", "themed")}
    minimal_peak = statistics.median(peaks["minimal"])
    print()
    print("%d runs each under Wine (%s), interleaved after a warm-up; min / median / max." %
          (runs, subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()))
    print()
    print("| Measure | launcher | NSIS peer | ratio of medians |")
    print("|---|---|---|---|")
    print(row("Bytes beyond the payload", extra["launcher"], extra["peer"], "bytes"))
    print(row("Time to the first window", times["launcher"], times["peer"], "ms", 1000))
    print(row("Minimal no-CRT dialog program, same measure", times["minimal"], None, "ms", 1000))
    print(row("DLLs loaded before the first window", dlls["launcher"], dlls["peer"], "count"))
    print(row("Peak resident memory, first window shown", peaks["launcher"], peaks["peer"], "MB", 1 / 1024.0, 2))
    print(row("Minimal no-CRT dialog program, same measure", peaks["minimal"], None, "MB", 1 / 1024.0, 2))
    print(row("Yes to the phone installer's start", via_yes, None, "ms", 1000))
    print(row("Wine starting the same stand-in directly", direct, None, "ms", 1000))
    # The release build draws the current controls: its peer is the NSIS installer that asks for them too.
    print(row("Release build: bytes beyond the payload (peer: XPStyle on)", extra["release"], extra["themed"], "bytes"))
    print(row("Release build: time to the first window (peer: XPStyle on)", times["release"], times["themed"], "ms",
              1000))
    print(row("Release build: DLLs loaded before the first window (peer: XPStyle on)", dlls["release"], dlls["themed"],
              "count"))
    print(row("Release build: peak resident memory, first window shown (peer: XPStyle on)", peaks["release"],
              peaks["themed"], "MB", 1 / 1024.0, 2))
    icon = sum(len(body) for rtype, _, _, body in Pe(open(RELEASE, "rb").read()).resources()
               if rtype in (RT_ICON, RT_GROUP_ICON))
    print()
    print("Release exe: %d bytes, the product's icon included (%d bytes of icon resources); the windows preset's "
          "exe: %d bytes, no icon." % (os.path.getsize(RELEASE), icon, os.path.getsize(LAUNCHER)))
    print("Launcher's peak memory above the minimal dialog program: %.2f MB (median); Yes to the installer "
          "minus a direct start: %+.0f ms (medians)." % ((statistics.median(peaks["launcher"]) - minimal_peak) / 1024.0,
                                                        (statistics.median(via_yes) - statistics.median(direct)) * 1000))


if __name__ == "__main__":
    main()

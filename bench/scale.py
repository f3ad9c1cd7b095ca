"""How the cost grows with the archive: the launcher and the NSIS peer, each built around the same random
archive of 16 MiB, 256 MiB and 1 GiB (stored by both, no compression), and measured under Wine: the exe's
size, the build's time and peak memory, the time to the first window, and the time from Yes to the phone
installer's start. Beside each size's first windows, in the same interleaved runs, the windows preset's
exe and the peer around the sample archive, so that the table shows what the archive adds. Run through
`bench/run --scale [RUNS]`, after bench/run's own build. Needs about 6 GB of disk in build/bench/scale and
2.5 GB of memory for the largest build."""
import os
import shutil
import statistics
import subprocess
import sys
import time

import measure
from measure import ENV, ROOT, driver
from product import LICENCE_TITLE, MAIN_TITLE

SCALE = os.path.join(measure.BENCH, "scale")
MIB = 1024 * 1024
SIZES = (16 * MIB, 256 * MIB, 1024 * MIB)
BUILDS = 3  # builds of each program for each size; the Wine measures take RUNS
LICENCE_TITLES = {True: LICENCE_TITLE, False: "Cardwick: License Agreement"}  # the launcher's, the NSIS peer's


def size_name(size):
    return "%d GiB" % (size // (1024 * MIB)) if size >= 1024 * MIB else "%d MiB" % (size // MIB)


def make_archive(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            chunk = min(left, 16 * MIB)
            f.write(os.urandom(chunk))
            left -= chunk


def timed(command, cwd=ROOT):
    """Seconds and peak resident kB of a command and everything it ran (the largest of them)."""
    started = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - started
    errors = process.stderr.read()
    process.stderr.close()
    if status != 0:
        raise RuntimeError("%s failed:\n%s" % (" ".join(command), errors.decode(errors="replace")))
    return seconds, usage.ru_maxrss


def build_launcher(archive, tree):
    """The launcher's exe with that archive, built from a configured tree; the configure is not timed."""
    subprocess.run(["cmake", "--preset", "windows", "-B", tree, "-DCARDWICK_ARCHIVE_FILE=" + archive], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", "clean"], check=True, stdout=subprocess.DEVNULL)
    seconds, peak = timed(["cmake", "--build", tree, "--target", "cardwick_setup"])
    return os.path.join(tree, "cardwick_setup.exe"), seconds, peak


def build_peer(archive, out):
    if os.path.exists(out):
        os.remove(out)
    seconds, peak = timed(["makensis", "-V1", "-DOUT=" + out, "-DLICENSE=" + measure.LICENSE, "-DARCHIVE=" + archive,
                           os.path.join(ROOT, "bench", "peer.nsi")])
    return out, seconds, peak


def log_line(log, key, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(log):
            with open(log) as f:
                for line in f:
                    if line.startswith(key + "="):
                        return line.split("=", 1)[1].strip()
        time.sleep(0.01)
    raise RuntimeError("no %s= in %s within %d s" % (key, log, timeout))


def yes_to_start(exe, launcher, work, log):
    """Seconds from the Yes key to the stand-in installer's first line of code; the launcher opens its
    licence from the menu first, the peer shows its licence page at once."""
    for stale in (log, log + ".jar"):
        if os.path.exists(stale):
            os.remove(stale)
    env = dict(ENV, CARDWICK_INSTALLER_LOG=measure.windows_path(log), CARDWICK_INSTALLER_MS="0")
    process = subprocess.Popen(["wine", exe], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if launcher:
        driver.focus(ENV, measure.window_id(MAIN_TITLE, 120))
        driver.key(ENV, "Return")
    driver.focus(ENV, measure.window_id(LICENCE_TITLES[launcher], 120))
    time.sleep(0.3)
    pressed = time.time()
    driver.key(ENV, "Return")
    delay = measure.installer_log_started(log, 120) - pressed
    log_line(log, "done", 120)  # its copy of the archive made, so no run overlaps the next one's disk work
    process.kill()
    process.wait()
    time.sleep(0.5)  # let the server finish with the killed process before the next start
    return delay


def register_standin():
    driver.associate(ENV, ".sis", "bench.standin", '"%s" "%%1"' % measure.windows_path(measure.STANDIN))


def measure_size(size, runs, watcher):
    folder = os.path.join(SCALE, size_name(size).replace(" ", ""))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    archive = os.path.join(folder, "archive.jar")
    make_archive(archive, size)
    figures = {name: {"exe": [], "beyond": [], "build": [], "memory": [], "window": [], "yes": [], "sample": []}
               for name in ("launcher", "peer")}
    exes = {}
    payload = size + os.path.getsize(measure.LICENSE)
    os.makedirs(os.path.join(folder, "peer"))
    for _ in range(BUILDS):
        for name, built in (("launcher", build_launcher(archive, os.path.join(folder, "tree"))),
                            ("peer", build_peer(archive, os.path.join(folder, "peer", "peer_setup.exe")))):
            exe, seconds, peak = built
            exes[name] = exe
            figures[name]["exe"].append(os.path.getsize(exe))
            figures[name]["beyond"].append(os.path.getsize(exe) - payload)
            figures[name]["build"].append(seconds)
            figures[name]["memory"].append(peak)
    work = os.path.join(folder, "work")
    os.makedirs(work)
    samples = {"launcher": measure.LAUNCHER, "peer": measure.PEER}
    for exe in list(exes.values()) + list(samples.values()):  # warm-up: the pages in the cache, as after a download
        measure.first_window(watcher, exe, work)
    for _ in range(runs):  # interleaved: launcher, peer, the sample's launcher, the sample's peer, launcher ...
        for key, programs in (("window", exes), ("sample", samples)):
            for name, exe in programs.items():
                figures[name][key].append(measure.first_window(watcher, exe, work)[0])
    log = os.path.join(folder, "installer.log")
    for _ in range(runs):
        for name, exe in exes.items():
            figures[name]["yes"].append(yes_to_start(exe, name == "launcher", work, log))
    shutil.rmtree(folder)  # 4 GB and more for the largest
    return figures


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    os.makedirs(SCALE, exist_ok=True)
    measure.build_peers()  # the peer around the sample archive, beside each size's
    server = measure.start_display()
    results = []
    try:
        measure.boot()
        register_standin()
        watcher = measure.MapWatcher()
        for size in SIZES:
            print("measuring %s ..." % size_name(size), file=sys.stderr, flush=True)
            results.append((size, measure_size(size, runs, watcher)))
    finally:
        driver.stop_server(ENV)
        server.close()

    print()
    print("Archives of random bytes, stored by both; %d builds and %d runs each under Wine (%s), interleaved "
          "after a warm-up; min / median / max." %
          (BUILDS, runs, subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()))
    print()
    print("| Archive | Measure | launcher | NSIS peer | ratio of medians |")
    print("|---|---|---|---|---|")
    for size, figures in results:
        ours, peer = figures["launcher"], figures["peer"]
        for key, name, unit, scale, digits in (("exe", "Exe size", "MiB", 1.0 / MIB, 2),
                                               ("beyond", "Bytes beyond the payload", "bytes", 1, 0),
                                               ("build", "Build of the exe", "s", 1, 2),
                                               ("memory", "Peak memory of the build", "MB", 1 / 1024.0, 0),
                                               ("window", "Time to the first window", "ms", 1000, 0),
                                               ("sample", "The same with the sample archive, same runs", "ms",
                                                1000, 0),
                                               ("yes", "Yes to the phone installer's start", "ms", 1000, 0)):
            print("| %s %s" % (size_name(size), measure.row(name, ours[key], peer[key], unit, scale, digits)))
    print()
    print("The first window at each size over the same program's with the sample archive (%d KiB), medians of the "
          "same runs:" % (os.path.getsize(measure.ARCHIVE) // 1024))
    print()
    print("| Archive | launcher (ms) | launcher, sample (ms) | launcher's ratio | NSIS peer (ms) | peer, sample (ms) | "
          "peer's ratio |")
    print("|---|---|---|---|---|---|---|")
    for size, figures in results:
        cells = []
        for name in ("launcher", "peer"):
            window, sample = (statistics.median(figures[name][key]) for key in ("window", "sample"))
            cells += ["%.0f" % (window * 1000), "%.0f" % (sample * 1000), "%.2f" % (window / sample)]
        print("| %s | %s |" % (size_name(size), " | ".join(cells)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How long the resizer's window leaves input waiting while "1600" is typed
into the settings dialog's custom width, with a 24-megapixel photo previewed
under a 195 KB limit: every keystroke that gives valid settings asks for a
new preview. The program measures itself (SNAPFIT_INPUT_GAPS): the longest
gap between two events its window thread handled, and the longest delay from
a key press reaching the X server to its handling. The keys come from
xdotool in a second process, as a person's would, on Xvfb under openbox.

Usage: python3 bench/inputgaps.py PHOTO BUILD_DIR [BUILD_DIR...]
(INPUTGAPS_KEY_DELAY_MS: time between keys, default 150)
(one row per build; bench/settingspreview.sh makes the photo and runs it)
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KEY_DELAY_MS = int(os.environ.get("INPUTGAPS_KEY_DELAY_MS", "150"))  # a quick typist


def wait_for(pred, timeout, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = pred()
        if value:
            return value
        time.sleep(step)
    return None


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          check=False).stdout


def corner(env, wid):
    """A window's absolute corner (xwininfo's is right under a window manager
    too; xdotool's geometry adds the frame's offset)."""
    info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True,
                          check=False).stdout
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))


def run_one(photo, build, work):
    prog = os.path.join(work, "prog")
    os.makedirs(prog)
    shutil.copy(os.path.join(build, "bin", "quillmon.bin"), prog)
    home = os.path.join(work, "home")
    run = os.path.join(work, "run")
    os.makedirs(home)
    os.makedirs(run, mode=0o700)
    trace = os.path.join(work, "trace.txt")
    gaps = os.path.join(work, "gaps.txt")

    # A display of its own, far above those of the test runs.
    number = next(n for n in range(170, 260)
                  if not os.path.exists(f"/tmp/.X{n}-lock")
                  and not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    if not wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), 20):
        raise RuntimeError("Xvfb did not start")
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=run, TMPDIR=work,
               LC_ALL="en_US.UTF-8", SNAPFIT_TRACE=trace, SNAPFIT_INPUT_GAPS=gaps,
               SNAPFIT_ONLINE="0", SNAPFIT_WEB_HOST="127.0.0.1:9",
               GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    app = None
    try:
        time.sleep(0.5)
        app = subprocess.Popen([os.path.join(prog, "quillmon.bin"), photo], env=env,
                               stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "err.txt"), "w"))
        if not wait_for(lambda: "drop-end 1" in read(trace), 60):
            raise RuntimeError("the photo was not taken in; trace:\n" + read(trace) + read(os.path.join(work, "err.txt")))
        frame = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--pid", str(app.pid)), 20)
        time.sleep(1)
        wid = frame.split()[0]
        # The settings button of the view's 800 x 600 layout.
        fx, fy = corner(env, wid)
        mark = len(read(trace).splitlines())
        xdotool(env, "mousemove", str(fx + 599), str(fy + 200), "click", "1")
        if not wait_for(lambda: any(l.startswith("modal Resize Settings")
                                    for l in read(trace).splitlines()[mark:]), 20):
            raise RuntimeError("the settings dialog did not open")
        lines = read(trace).splitlines()[mark:]
        places = {}
        for line in lines:
            m = re.match(r"control (-?\d+) (-?\d+) (-?\d+) (\d+) (\d+)", line)
            if m:
                places[int(m.group(1))] = tuple(int(v) for v in m.group(2, 3, 4, 5))
        dlg = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--name",
                                       "^Resize Settings$"), 20).split()[0]
        time.sleep(0.5)
        dx, dy = corner(env, dlg)

        def click(cid, off=-1):
            x, y, w, h = places[cid]
            xdotool(env, "mousemove", str(dx + x + (w // 2 if off < 0 else off)),
                    str(dy + y + h // 2), "click", "1")
            time.sleep(0.3)

        def type_into(cid, text):
            click(cid)
            xdotool(env, "key", "--delay", str(KEY_DELAY_MS), "ctrl+a", "BackSpace", *text)

        # Custom 1000 x 1200 under 195 KB, each preview allowed to finish.
        click(1018, 8)
        type_into(1022, "1200")
        type_into(1021, "1000")
        click(1010, 8)
        type_into(1034, "195")
        time.sleep(4)
        # The measured stretch: "1600" typed over the width, until its
        # preview is surely shown.
        click(1021)
        time.sleep(1)
        start = time.monotonic() * 1000
        xdotool(env, "key", "--delay", str(KEY_DELAY_MS), "ctrl+a", "BackSpace", "1", "6", "0", "0")
        time.sleep(4)
        end = time.monotonic() * 1000
        if os.environ.get("INPUTGAPS_SHOT"):  # to see what the dialog showed
            subprocess.run(["import", "-display", display, "-window", "root",
                            os.environ["INPUTGAPS_SHOT"]], check=False)
            shutil.copy(gaps, os.environ["INPUTGAPS_SHOT"] + f".gaps-{start:.0f}-{end:.0f}.txt")
        gap, delay, over = 0, 0, 0
        for line in read(gaps).splitlines():
            m = re.match(r"gap (\d+) end (\d+)", line)
            if m and start <= int(m.group(2)) <= end:
                gap = max(gap, int(m.group(1)))
                over += int(m.group(1)) > 100
            m = re.match(r"input-delay (\d+) at (\d+)", line)
            if m and start <= int(m.group(2)) <= end:
                delay = max(delay, int(m.group(1)))
        return gap, delay, over
    finally:
        if app is not None:
            app.send_signal(signal.SIGTERM)
            try:
                app.wait(20)
            except subprocess.TimeoutExpired:
                app.kill()
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    photo = os.path.abspath(sys.argv[1])
    for build in sys.argv[2:]:
        with tempfile.TemporaryDirectory(prefix="snapfit-gaps.") as work:
            gap, delay, over = run_one(photo, os.path.abspath(build), work)
        shown = lambda ms: f"{ms} ms" if ms else "under 20 ms"  # shorter ones are not recorded
        print(f"{build}: typing 1600 (keys {KEY_DELAY_MS} ms apart): longest gap {shown(gap)}, "
              f"longest key delay {shown(delay)}, gaps over 100 ms: {over}")


if __name__ == "__main__":
    main()

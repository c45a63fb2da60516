#!/usr/bin/env python3
"""Reads the resizer's windows as a screen reader does, over AT-SPI.

Run under a private D-Bus session (dbus-run-session), whose bus starts the
accessibility bus (at-spi-bus-launcher, at-spi2-registryd) when the program's
toolkit asks for it:

  dbus-run-session -- python3 a11ytree.py ROWS PROGRAM [ARGS...]

Starts PROGRAM (its environment must not hold NO_AT_BRIDGE), waits until its
main window shows ROWS list rows, and prints:
  == main        the main window's tree, one object a line, indented:
                 role 'name' [selected] {actions} "text"
  == selected    the tree after the screen reader selected the second row
  == settings    the settings dialog's tree, opened with the Settings button's
                 action
Then it closes the dialog and ends the program. Exit status 0 when every
step was reached, 1 (with the reason on standard error) otherwise.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 60.0


def wait_for(what, fn, timeout=TIMEOUT):
    """fn() until it returns something true; its value. Fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = fn()
        except Exception:  # the program's objects come and go while it starts
            value = None
        if value:
            return value
        if time.monotonic() > end:
            sys.exit(f"a11ytree: timed out waiting for {what}")
        time.sleep(0.1)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def frames(app, role):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).getRole() == role]


def walk(obj, depth=0):
    yield depth, obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def describe(obj):
    line = f"{obj.getRoleName()} '{obj.name}'"
    if obj.getState().contains(pyatspi.STATE_SELECTED):
        line += " [selected]"
    try:
        action = obj.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            line += " {" + ",".join(names) + "}"
    except NotImplementedError:
        pass
    try:
        text = obj.queryText()
        content = text.getText(0, -1)
        if content:
            line += ' "' + content.replace("\n", "\\n") + '"'
    except NotImplementedError:
        pass
    return line


def dump(title, root):
    print(f"== {title}")
    for depth, obj in walk(root):
        print("  " * depth + describe(obj))
    sys.stdout.flush()


def find(root, role, name=None):
    for _, obj in walk(root):
        if obj.getRole() == role and (name is None or obj.name == name):
            return obj
    return None


def main():
    rows = int(sys.argv[1])
    args = sys.argv[2:]
    env = dict(os.environ)
    env.pop("NO_AT_BRIDGE", None)
    proc = subprocess.Popen(args, env=env)
    try:
        app = wait_for("the program on the accessibility bus", lambda: application(proc.pid))
        lst = wait_for(f"a list with {rows} rows", lambda: next(
            (obj for frame in frames(app, pyatspi.ROLE_FRAME)
             for obj in [find(frame, pyatspi.ROLE_LIST)]
             if obj is not None and obj.childCount == rows), None))
        main_frame = wait_for("the main frame", lambda: next(
            (f for f in frames(app, pyatspi.ROLE_FRAME) if find(f, pyatspi.ROLE_LIST)), None))
        # The hints are frames of their own. A window may close while it is
        # read (the restore's progress window closes once the list is full),
        # and its object is then gone.
        for frame in frames(app, pyatspi.ROLE_FRAME):
            try:
                name = frame.name if frame != main_frame else ""
            except GLib.GError:
                continue
            if name:
                print(f"== hint '{name}'")
        dump("main", main_frame)

        lst.querySelection().selectChild(1)
        wait_for("the second row selected",
                 lambda: lst.getChildAtIndex(1).getState().contains(pyatspi.STATE_SELECTED))
        wait_for("the count line to change", lambda: any(
            obj.getRole() == pyatspi.ROLE_LABEL and ("1 selected" in obj.name or "1 個を選択" in obj.name)
            for _, obj in walk(main_frame)))
        dump("selected", main_frame)

        buttons = [obj for _, obj in walk(main_frame) if obj.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        settings = [b for b in buttons if b.name in ("Settings", "設定")]
        if not settings:
            sys.exit("a11ytree: no settings button")
        settings[0].queryAction().doAction(0)
        # The dialog is a window of its own: the one with edit fields.
        dialog = wait_for("the settings dialog", lambda: next(
            (f for f in frames(app, pyatspi.ROLE_FRAME) + frames(app, pyatspi.ROLE_DIALOG)
             if find(f, pyatspi.ROLE_TEXT) is not None), None))
        dump("settings", dialog)
        cancel = next((obj for _, obj in walk(dialog)
                       if obj.getRole() == pyatspi.ROLE_PUSH_BUTTON
                       and obj.name in ("Cancel", "キャンセル")), None)
        if cancel is None:
            sys.exit("a11ytree: no cancel button")
        cancel.queryAction().doAction(0)
        wait_for("the dialog to close", lambda: not any(
            find(f, pyatspi.ROLE_TEXT) is not None
            for f in frames(app, pyatspi.ROLE_FRAME) + frames(app, pyatspi.ROLE_DIALOG)))
        print("== done")
        sys.stdout.flush()
    finally:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    main()

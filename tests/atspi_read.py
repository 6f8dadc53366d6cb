#!/usr/bin/env python3
"""Reads the game as assistive technology reads it: over the AT-SPI bus.

Usage: atspi_read.py GAME

Starts a virtual X display (Xvfb), a D-Bus session bus and the
accessibility bus (at-spi2-core's launcher), runs GAME on the xcb platform
with Qt's accessibility bridge on and a fixed seed, and reads it with
pyatspi as a screen reader would: the board's table (its size and a few
cells of the seeded board), the status line, and, after real key presses
(XTest, through xdotool), the focused cell with the focus event a screen
reader hears, and the cell's new name, and its event, after a piece is
laid there.  Every process it starts is ended again, whatever happens.
Needs xvfb, xauth, dbus, at-spi2-core, python3-pyatspi and xdotool.
"""
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

SEED = 16
TIMEOUT = 20.0


def fail(message):
    raise AssertionError(message)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls `probe` until it returns something true; fails after `timeout`
    naming `what` (a text, or a function giving it then)."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the bus may not answer yet
            last_error = error
        time.sleep(0.1)
    what = what() if callable(what) else what
    fail(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


class Session:
    """The processes of the test, each in a process group of its own."""

    def __init__(self):
        # Orphans of the processes started here (the buses' own children)
        # come back to this one, which reaps them.
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.procs = []
        self.server = None
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                                 "AT_SPI_BUS_ADDRESS", "XAUTHORITY")}
        self.tmp = tempfile.mkdtemp(prefix="kranolit-atspi-")
        self.env["XDG_RUNTIME_DIR"] = self.tmp
        self.env["HOME"] = self.tmp
        # What the X server says, shown when the test fails.
        self.x_log = os.path.join(self.tmp, "xvfb.log")

    def start(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def display(self):
        # Xvfb picks a free display itself and tells its number.
        read_end, write_end = os.pipe()
        with open(self.x_log, "w") as log:
            self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                       pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.server = (self.procs[-1].pid, number)

    def buses(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            fail("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)

    def close(self):
        # Each one's leader first, so that it can end and reap its own
        # children; then whatever is left of its group.
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                time.sleep(0.05)
        subprocess.run(["rm", "-rf", self.tmp])
        # An X server that had to be killed leaves its lock and socket.
        if self.server:
            pid, number = self.server
            lock = f"/tmp/.X{number}-lock"
            try:
                with open(lock) as f:
                    ours = f.read().strip() == str(pid)
            except OSError:
                ours = False
            if ours:
                for path in (lock, f"/tmp/.X11-unix/X{number}"):
                    try:
                        os.remove(path)
                    except OSError:
                        pass


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def main():
    game = os.path.abspath(sys.argv[1])
    session = Session()
    log_path = os.devnull
    try:
        session.display()
        session.buses()
        env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # A game of the sanitizer build: the X keyboard library hands
        # strndup() a buffer with no terminating zero, which is allowed but
        # which strict string checks take for an overflow.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "strict_string_checks=0"]))
        session.env.update(env)
        log_path = os.path.join(session.tmp, "game.log")
        log = open(log_path, "w")
        session.start([game, f"--seed={SEED}"], stdout=log, stderr=log)

        # pyatspi finds the accessibility bus through the session bus.
        os.environ.update(session.env)
        import pyatspi

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.name == "kranolit":
                    return app
            return None

        def part(role):
            app = application()
            for frame in children(app):
                if frame.name == "Kranolit":
                    for child in children(frame):
                        if child.getRole() == role:
                            return child
            return None

        board = wait_for("the board's table", lambda: part(pyatspi.ROLE_TABLE))
        status = wait_for("the status line", lambda: part(pyatspi.ROLE_STATUS_BAR))
        table = board.queryTable()
        if (table.nRows, table.nColumns) != (10, 14):
            fail(f"the board is {table.nRows} x {table.nColumns}, not 10 x 14")
        if board.name != "Plansza":
            fail(f"the board is named {board.name!r}")
        wait_for("the prompt in the status line", lambda: status.name == "Naciśnij F2, aby rozpocząć nową grę.")

        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Kranolit$"], env=session.env,
                                capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=session.env, check=True, timeout=TIMEOUT)

        def key(name):
            subprocess.run(["xdotool", "key", name], env=session.env, check=True, timeout=TIMEOUT)

        # A new game on the seeded board.
        key("F2")
        wait_for("the score in the status line",
                 lambda: status.name == "Zdobyte punkty: 0                Poziom: początkujący")

        def cell(column, row):
            return table.getAccessibleAt(row, column)

        names = {(c, r): cell(c, r).name for r in range(10) for c in range(14)}
        sources = [place for place, name in names.items() if name.startswith("źródło, wylot ")]
        drains = [place for place, name in names.items() if name.startswith("odpływ, wlot ")]
        if len(sources) != 1 or len(drains) != 1:
            fail(f"sources {sources}, drains {drains}")
        expected = {
            (12, 1): "źródło, wylot w prawo",
            (4, 8): "odpływ, wlot z lewej",
            (0, 0): "puste pole",
        }
        for (c, r), name in expected.items():
            if names[(c, r)] != name:
                fail(f"cell ({c}, {r}) reads {names[(c, r)]!r}, not {name!r} (sources {sources}, drains {drains})")
        if cell(10, 7).description != "kolumna 11, wiersz 8":
            fail(f"cell (10, 7) is described as {cell(10, 7).description!r}")
        others = {name for place, name in names.items() if place not in sources + drains}
        if not others <= {"puste pole", "przeszkoda"}:
            fail(f"a new board holds {others}")

        # An arrow key shows the cursor in front of the source's opening:
        # that cell has the focus, and a screen reader is told so.
        from gi.repository import GLib
        told = []

        def on_focus(event):
            if event.detail1 == 1:
                told.append((event.source.getRole(), event.source.name, event.source.description))

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        renamed = []
        pyatspi.Registry.registerEventListener(lambda event: renamed.append(event.source.name),
                                               "object:property-change:accessible-name")

        def pump():
            """Hands the events that arrived to the listeners."""
            while GLib.MainContext.default().iteration(False):
                pass
            return True

        key("Left")

        def focused():
            found = [(c, r) for r in range(10) for c in range(14)
                     if cell(c, r).getState().contains(pyatspi.STATE_FOCUSED)]
            return found if len(found) == 1 else None

        front = (13, 1)
        where = wait_for("a focused cell", focused)
        if where != [front]:
            fail(f"the focused cell is {where}, not {front}")
        if board.getState().contains(pyatspi.STATE_FOCUSED):
            fail("the board keeps the focus beside the cell")
        wait_for(lambda: f"the focus event of the cell (events heard: {told})",
                 lambda: pump() and (pyatspi.ROLE_TABLE_CELL, "puste pole", "kolumna 14, wiersz 2") in told)
        key("Down")
        wait_for("the focus one cell down", lambda: focused() == [(13, 2)])

        # Space lays the head of the queue there; the cell says what it holds.
        queue = part(pyatspi.ROLE_LIST)
        head = children(queue)[-1].name
        if not head.startswith("następny: "):
            fail(f"the queue's head reads {head!r}")
        key("space")
        laid = head[len("następny: "):]
        wait_for("the laid piece's name", lambda: cell(13, 2).name.startswith(laid + ", "))
        # ... and the screen reader is told the new name.
        wait_for(lambda: f"the name change of the cell (names heard: {renamed})",
                 lambda: pump() and cell(13, 2).name in renamed)
        print(f"ok: board 10 x 14, source {sources[0]}, drain {drains[0]}, focus {front} then (13, 2), "
              f"laid {cell(13, 2).name!r}, status {status.name!r}")
    except AssertionError:
        with open(log_path) as f:
            print("the game's output:\n" + f.read())
        if os.path.exists(session.x_log):
            with open(session.x_log) as f:
                print("the X server's log:\n" + f.read())
        raise
    finally:
        session.close()


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print(f"FAIL: {error}")
        sys.exit(1)

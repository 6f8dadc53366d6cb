"""A real X display for the tests that need one, and the game on it.

`XSession` starts Xvfb (which picks a free display itself and tells its
number through -displayfd, so that tests started side by side never race
for one), openbox when asked, and the game on Qt's xcb platform, each in a
process group of its own, all in a scratch directory; `close()` ends every
process it started, whatever happened.  On a failure `report()` prints the
X server's and the window manager's logs and the game's output.

It also acts and looks as a player does: keys through XTest (xdotool,
which puts a key down and lets it go as a keyboard does, so that the X
server repeats a held key itself), the keyboard's repeat delay and rate
(xset), the windows on the screen with their titles, and the pixels of a
window (xwd).
"""
import ctypes
import os
import signal
import struct
import subprocess
import tempfile
import time

from xsession import end_groups

TIMEOUT = 20.0


class TestFailure(AssertionError):
    pass


def fail(message):
    raise TestFailure(message)


def wait_for(what, probe, timeout=TIMEOUT, interval=0.1):
    """Polls `probe` until it returns something true, and returns that;
    fails after `timeout` seconds naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            fail(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Image:
    """A window's pixels as xwd wrote them: 24-bit colour in 32-bit pixels."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
         bits_per_pixel, bytes_per_line, _visual, red, green, blue, _bits_per_rgb, _entries, colours) = header[:20]
        if pixmap_format != 2 or bits_per_pixel != 32:
            fail(f"xwd wrote {bits_per_pixel}-bit pixels in format {pixmap_format}, not 32-bit ZPixmap")
        self.width, self.height = width, height
        self.bytes_per_line = bytes_per_line
        self.order = "<" if byte_order == 0 else ">"
        self.masks = (red, green, blue)
        self.pixels = data[header_size + 12 * colours:]
        if len(self.pixels) < bytes_per_line * height:
            fail("xwd wrote a short image")

    def pixel(self, x, y):
        """The colour at (x, y) as (red, green, blue)."""
        (value,) = struct.unpack_from(self.order + "I", self.pixels, y * self.bytes_per_line + 4 * x)
        return tuple((value & mask) >> (mask & -mask).bit_length() - 1 for mask in self.masks)

    def block(self, left, top, width, height):
        """The raw pixels of a rectangle, to compare with another's."""
        return b"".join(self.pixels[(top + y) * self.bytes_per_line + 4 * left:
                                    (top + y) * self.bytes_per_line + 4 * (left + width)] for y in range(height))


class XSession:
    def __init__(self, prefix="kranolit-x-"):
        # Orphans of the processes started here come back to this one,
        # which reaps them.
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.procs = []
        self.server = None
        self.logs = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.env["XDG_RUNTIME_DIR"] = self.tmp
        self.env["HOME"] = self.tmp

    def log(self, name):
        """A log file in the scratch directory, printed by report()."""
        path = os.path.join(self.tmp, name)
        self.logs.append((name, path))
        return open(path, "w")

    def start(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, start_new_session=True, stdin=subprocess.DEVNULL, **kw)
        self.procs.append(proc)
        return proc

    def display(self, size="1024x768x24"):
        """Starts Xvfb on a display it chooses itself.

        An X server looking for a free display with -displayfd binds, for a
        moment, the socket file of each display in use it passes, and
        removes it again: the clients of that display that connect through
        the file afterwards fail.  So the server listens on the abstract
        socket alone (-nolisten unix), which the X libraries try first and
        which nobody else can take while it lives.  Nor does Xvfb write a
        lock file for a display it chose this way, so that a program that
        looks for a free display by the lock files (xvfb-run, an X server
        started for a display named outright) could take the same one: the
        lock is written here, as an X server writes it; should another
        program have claimed the display in the meantime, Xvfb is asked for
        another one.  Nor does it start afresh when its last client leaves
        (-noreset): a client connecting meanwhile would be refused, and the
        keyboard's settings lost."""
        for _ in range(3):
            read_end, write_end = os.pipe()
            with self.log("Xvfb.log") as log:
                xvfb = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp",
                                   "-nolisten", "unix", "-noreset"],
                                  pass_fds=(write_end,), stdout=log, stderr=log)
            os.close(write_end)
            with os.fdopen(read_end) as f:
                number = f.readline().strip()
            if not number:
                fail("Xvfb did not start")
            try:
                lock = os.open(f"/tmp/.X{number}-lock", os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                xvfb.terminate()
                xvfb.wait()
                continue
            os.write(lock, f"{xvfb.pid:10d}\n".encode())
            os.close(lock)
            self.env["DISPLAY"] = ":" + number
            self.server = (xvfb.pid, number)
            return
        fail("every display Xvfb chose was claimed by another program at once")

    def window_manager(self):
        """Starts openbox and waits until it manages the screen."""
        with self.log("openbox.log") as log:
            openbox = self.start(["openbox", "--sm-disable"], stdout=log, stderr=log)

        def managed():
            if openbox.poll() is not None:
                fail(f"openbox ended with status {openbox.returncode}")
            return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
        wait_for("openbox to manage the screen", managed)

    def game(self, program, *args):
        """Starts the game on the xcb platform; returns its process."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb")
        # A game of the sanitizer build: the X keyboard library hands
        # strndup() a buffer with no terminating zero, which is allowed but
        # which strict string checks take for an overflow.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "strict_string_checks=0"]))
        with self.log("game.log") as log:
            proc = subprocess.Popen([program, *args], env=env, start_new_session=True, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log)
        self.procs.append(proc)
        return proc

    def run(self, args, check=True):
        """Runs a command on the display; returns its standard output."""
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=TIMEOUT)
        if check and done.returncode != 0:
            fail(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode(errors="replace")

    def xdotool(self, *args):
        self.run(["xdotool", *args])

    def windows(self, title):
        """The ids of the mapped windows with exactly this title."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], check=False)
        return out.split()

    def capture(self, window):
        """The window's pixels as the screen shows them."""
        done = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env, capture_output=True,
                              timeout=TIMEOUT)
        if done.returncode != 0:
            fail(f"xwd failed: {done.stderr.decode(errors='replace').strip()}")
        return Image(done.stdout)

    def report(self):
        for proc in self.procs:
            code = proc.poll()
            state = "running" if code is None else (f"killed by signal {-code}" if code < 0 else f"exited with {code}")
            print(f"{os.path.basename(proc.args[0])} (pid {proc.pid}): {state}", flush=True)
        for name, path in self.logs:
            try:
                with open(path, errors="replace") as f:
                    text = f.read()
            except OSError:
                text = "(none)"
            print(f"---- {name} ----\n{text.rstrip()}\n---- end of {name} ----", flush=True)

    def close(self):
        end_groups(self.procs)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                time.sleep(0.05)
        subprocess.run(["rm", "-rf", self.tmp])
        # The lock written for Xvfb, and the socket of an X server that had
        # to be killed.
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

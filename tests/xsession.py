"""A private desktop session for the tests that run the real game under X.

Session starts, each in a process group of its own and all inside one
temporary directory:
  - a virtual X server (Xvfb), which picks a free display itself and tells
    its number through -displayfd;
  - a D-Bus session bus, and the accessibility bus (at-spi2-core's
    launcher), optionally with the desktop's "toolkit-accessibility" setting
    on, which a screen reader needs (through dconf, in the session's own
    HOME);
  - optionally a window manager (openbox), so that windows are activated
    and given the keyboard as on a desktop;
  - then whatever the test asks for, with the session's environment.
Every process writes to a log file of its own in the temporary directory;
dump_logs() prints them (a test does so when it fails).  close() ends every
process it started and whatever those left behind: the test process is a
child subreaper, so orphans of the buses and the speech server come back to
it and are found by PID.  Nothing is left running and the directory goes.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36
PR_SET_PDEATHSIG = 1

# Variables of the calling desktop that would lead the session's programs to
# it rather than to their own display and buses.
FOREIGN = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
           "XAUTHORITY", "SESSION_MANAGER", "SPEECHD_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
           "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
           "GTK_MODULES", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "NO_AT_BRIDGE", "LOCPATH",
           "LANGUAGE")


class Failure(AssertionError):
    """An expectation of the test that the session did not meet."""


class Interrupted(BaseException):
    """The test was asked to stop (a signal, or its own time limit)."""


def fail(message):
    raise Failure(message)


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls `probe` until it returns something true and returns that; fails
    after `timeout` seconds naming `what` (a text, or a function giving it
    then), with the last error `probe` raised, if any."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Failure:
            raise
        except Exception as error:  # a bus or a window that does not answer yet
            last_error = error
        if time.monotonic() >= deadline:
            break
        time.sleep(interval)
    what = what() if callable(what) else what
    fail(f"timed out after {timeout:g} s waiting for {what}" + (f" (last error: {last_error!r})" if last_error else ""))


def _descendants():
    """PIDs of the live processes below this one."""
    parent = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            state, ppid = stat[stat.rindex(")") + 2:].split()[:2]
            if state not in ("Z", "X"):
                parent[int(entry)] = int(ppid)
        except (ValueError, OSError):
            pass
    mine, found = {os.getpid()}, True
    while found:
        found = [pid for pid, ppid in parent.items() if ppid in mine and pid not in mine]
        mine.update(found)
    return sorted(mine - {os.getpid()})


def _end_with_parent():
    """In a child before it runs its program: should the test itself be
    killed (so that close() cannot run), the child is killed with it."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _reap():
    try:
        while os.waitpid(-1, os.WNOHANG)[0] > 0:
            pass
    except ChildProcessError:
        pass


def end_groups(procs):
    """Ends the processes, newest first: each one's leader first, so that it
    can end and reap its own children; then whatever is left of its group."""
    for proc in reversed(procs):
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


class Session:
    """The processes of one test, their environment, their logs."""

    def __init__(self, prefix="kranolit-x-", time_limit=None):
        # Orphans of the processes started here come back to this one.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.procs = []   # (name, Popen), in the order started
        self.logs = []    # (name, path)
        self.server = None
        self.closed = False
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self._handlers = {}
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
            self._handlers[sig] = signal.signal(sig, self._interrupted)
        if time_limit:
            # Fail with the logs before the test driver's own time-out kills
            # the test, and everything with it, without them.
            signal.alarm(int(time_limit))
        # The session's language is LANG's alone (see locale()).
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN and not k.startswith("LC_")}
        home = self.path("home")
        env.update(HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"),
                   XDG_RUNTIME_DIR=self.path("run"))
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            os.makedirs(env[key], exist_ok=True)
        os.makedirs(env["XDG_RUNTIME_DIR"], 0o700, exist_ok=True)
        self.env = env

    def _interrupted(self, signum, _frame):
        name = "its time limit" if signum == signal.SIGALRM else signal.Signals(signum).name
        raise Interrupted(f"the test was stopped by {name}")

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    # -- starting things --------------------------------------------------

    def start(self, name, args, env=None, log=True, **kw):
        """Starts `args` in a session (and process group) of its own, its
        output (or, when its output is taken, its errors) in the log `name`
        unless `log` is false."""
        out = None
        if log:
            path = self.path(f"{name}.log")
            out = open(path, "w")
            self.logs.append((name, path))
            kw.setdefault("stdout", out)
            kw.setdefault("stderr", out)
        try:
            proc = subprocess.Popen(args, env=self.env if env is None else env, start_new_session=True,
                                    preexec_fn=_end_with_parent, **kw)
        finally:
            if out is not None:
                out.close()  # the child holds its own copy
        self.procs.append((name, proc))
        return proc

    def check_running(self, name, proc):
        if proc.poll() is not None:
            fail(f"{name} ended with status {proc.returncode}")

    def display(self, screen="1280x1024x24"):
        """A virtual X server on a display number it picks itself."""
        read_end, write_end = os.pipe()
        # -noreset: an X server resets when its last client goes, and while
        # it does it refuses new ones and forgets the root window's
        # properties (the accessibility bus's address among them); here
        # short-lived clients (xdpyinfo, xprop, xdotool) come and go.
        try:
            proc = self.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                       "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdin=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        # The server writes the number once it accepts connections; when it
        # fails, the pipe closes with nothing in it.
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number.isdigit():
            fail(f"Xvfb did not start (status {proc.poll()})")
        self.env["DISPLAY"] = ":" + number
        self.server = (proc, number)

        def answers():
            self.check_running("Xvfb", proc)
            return subprocess.run(["xdpyinfo"], env=self.env, capture_output=True, timeout=20).returncode == 0
        wait_for(f"the X server on :{number} to answer", answers, timeout=30)

    def buses(self, toolkit_accessibility=False):
        """A D-Bus session bus and the accessibility bus; with
        `toolkit_accessibility` the desktop setting that tells toolkits and
        screen readers that assistive technology is on."""
        bus = self.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        bus.stdout.close()
        if not address:
            fail("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if toolkit_accessibility:
            # dconf's backend keeps it in the session's HOME, where the
            # accessibility bus and Orca read it (without the backend
            # gsettings would keep it in its own memory only).
            result = subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility",
                                     "true"], env=self.env, capture_output=True, text=True, timeout=60)
            if result.returncode != 0:
                fail("gsettings could not turn toolkit-accessibility on: " + result.stderr.strip())
            result = subprocess.run(["gsettings", "get", "org.gnome.desktop.interface", "toolkit-accessibility"],
                                    env=self.env, capture_output=True, text=True, timeout=60)
            if result.stdout.strip() != "true":
                fail(f"toolkit-accessibility reads {result.stdout.strip()!r} (is dconf-gsettings-backend installed?)")
        launcher = self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

        def bus_call(*args):
            return subprocess.run(["dbus-send", "--session", "--print-reply"] + list(args),
                                  env=self.env, capture_output=True, text=True, timeout=10)

        # Until the launcher owns its name, asking the bus for it would have
        # the session bus start a second launcher, which would lose the name
        # to ours (or ours to it) and go, perhaps leaving its address on the
        # X display's root window for a bus that is gone.
        def owned():
            self.check_running("at-spi-bus-launcher", launcher)
            result = bus_call("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            return result.returncode == 0 and "boolean true" in result.stdout
        wait_for("the accessibility bus's launcher to own its name", owned, timeout=30)

        def accessibility_bus():
            result = bus_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
            return result.returncode == 0 and "unix:" in result.stdout
        wait_for("the accessibility bus", accessibility_bus, timeout=30)

    def window_manager(self):
        """openbox, once it has taken the screen."""
        wm = self.start("openbox", ["openbox", "--sm-disable"])

        def running():
            self.check_running("openbox", wm)
            result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                    capture_output=True, text=True, timeout=10)
            return "window id" in result.stdout
        wait_for("the window manager", running, timeout=30)

    def locale(self, name="pl_PL.UTF-8"):
        """Sets the session's LANG to `name`; when the system has no such
        locale, makes it with localedef in the session's directory."""
        installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        normal = name.lower().replace("utf-8", "utf8")
        if normal not in (n.lower() for n in installed):
            base, _, charset = name.partition(".")
            where = self.path("locale")
            os.makedirs(where, exist_ok=True)
            result = subprocess.run(["localedef", "-i", base, "-f", charset or "UTF-8", os.path.join(where, name)],
                                    capture_output=True, text=True, timeout=120)
            if not os.path.exists(os.path.join(where, name, "LC_CTYPE")):
                fail(f"localedef could not make {name} (is the locales package installed?): "
                     + (result.stderr or result.stdout).strip()[-500:])
            self.env["LOCPATH"] = where
        self.env["LANG"] = name

    # -- acting on the display ---------------------------------------------

    def xdotool(self, *args, timeout=20, check=True):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        if check and result.returncode != 0:
            fail(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def windows(self, title, pid=None):
        """The visible windows whose title is exactly `title`."""
        args = ["search", "--onlyvisible"] + (["--pid", pid] if pid else []) + ["--name", f"^{title}$"]
        return self.xdotool(*args, check=False).split()

    def active_window(self):
        return self.xdotool("getactivewindow", check=False).strip()

    def describe_windows(self):
        """The active window and the visible ones, for a failure's message."""
        active = self.active_window()
        shown = []
        for w in self.xdotool("search", "--onlyvisible", "--name", "", check=False).split():
            name = self.xdotool("getwindowname", w, check=False).strip()
            if name:
                shown.append(f"{w} {name!r}" + (" (active)" if w == active else ""))
        return f"active window {active or 'none'}; visible: " + ", ".join(shown)

    def log_text(self, name):
        for n, path in self.logs:
            if n == name:
                with open(path, errors="replace") as f:
                    return f.read()
        return ""

    def check_sanitizers(self, name):
        """Fails when the log `name` holds a report of a sanitizer (a game of
        the sanitizer build)."""
        found = re.search(r"^.*(?:ERROR: \w+Sanitizer|runtime error:).*$", self.log_text(name), re.M)
        if found:
            fail(f"{name} reported: {found.group(0).strip()}")

    # -- the end ------------------------------------------------------------

    def dump_logs(self, tail=6000, skip=(), only=None, processes=True):
        """Prints the processes' states and the end of each log (of those in
        `only`, if given, but those in `skip`), the X server's first."""
        if processes:
            print(f"----- processes (DISPLAY={self.env.get('DISPLAY')}) -----")
            for name, proc in self.procs:
                code = proc.poll()
                print(f"  {name} [{proc.pid}]: " + ("running" if code is None else f"ended with status {code}"))
        for name, path in self.logs:
            if name in skip or (only is not None and name not in only):
                continue
            try:
                with open(path, "rb") as f:
                    size = f.seek(0, os.SEEK_END)
                    f.seek(max(0, size - tail))
                    text = f.read().decode("utf-8", "replace")
            except OSError:
                continue
            cut = "[...]\n" if size > tail else ""
            print(f"----- {name} ({path}) -----\n{cut}{text.rstrip()}\n----- end of {name} -----", flush=True)

    def close(self):
        """Ends every process and the directory; safe to call twice."""
        if self.closed:
            return
        self.closed = True
        signal.alarm(0)
        for sig in self._handlers:  # not halfway through
            signal.signal(sig, signal.SIG_IGN)
        end_groups([proc for _, proc in self.procs])
        # What left its group (the orphans are ours, as we are their
        # subreaper): by PID, gently first.
        deadline = time.monotonic() + 6
        left = []
        while True:
            _reap()
            left = _descendants()
            if not left or time.monotonic() > deadline:
                break
            for pid in left:
                try:
                    os.kill(pid, signal.SIGTERM if deadline - time.monotonic() > 3 else signal.SIGKILL)
                except OSError:
                    pass
            time.sleep(0.1)
        if left:
            print("xsession: could not end the processes " + " ".join(map(str, left)), file=sys.stderr)
        # An X server that had to be killed leaves its socket (a server that
        # picked its display with -displayfd writes no lock file).
        if self.server and self.server[0].returncode == -signal.SIGKILL:
            try:
                os.remove(f"/tmp/.X11-unix/X{self.server[1]}")
            except OSError:
                pass
        subprocess.run(["rm", "-rf", self.tmp])
        for sig, handler in self._handlers.items():
            signal.signal(sig, handler)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
        return False

"""A private desktop session for the tests that run the real game.

A Session starts, each in a process group of its own and all inside one
temporary directory:
  - a virtual X server (Xvfb) on a display of its own (see display());
  - when asked: a window manager (openbox), so that windows are activated
    and given the keyboard as on a desktop; a D-Bus session bus and the
    accessibility bus (at-spi2-core's launcher), optionally with the
    desktop's "toolkit-accessibility" setting on, which a screen reader
    needs; speech-dispatcher with an output module that writes down what it
    is told to say; the screen reader Orca; a Wayland compositor (weston,
    headless);
  - the game, with the session's environment (game()).
The desktop of the tests that listen, up to Orca on and quiet, is one call
(speaking_desktop()).

Every process writes to a log file of its own in the temporary directory;
dump_logs() prints the processes' states and the end of each log.  A test
runs in a `with Session(...) as session:` block.  Should the block end
with an exception (a Failure, an interruption, a fault of the test), the
session first calls what the test put in `session.on_failure` (its own
words: what failed, a transcript), then prints every process's state and
every log (dump_all()); however it ends, close() then ends every process
the session started and whatever those left behind: the test process is a
child subreaper, so orphans of the buses and the speech server come back to
it and are found by PID; should the test itself be killed, its children are
killed with it.  Nothing is left running, and the directory and the
display's lock file go.

It also acts and looks as a player does: keys through XTest (xdotool,
which puts a key down and lets it go as a keyboard does, so that the X
server repeats a held key itself), the keyboard's repeat delay and rate
(xset), the windows on the screen with their titles, and the pixels of a
window (xwd, read by Image).
"""
import ctypes
import os
import re
import select
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36

# The output module of the session's speech-dispatcher.
CAPTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech_capture.py")

# How long a running session may take to answer (a window shown, a key
# handled, a tool's round trip) on a loaded machine.
TIMEOUT = 20.0
# How long a program may take to start: the X server, the buses, Orca, and
# the game's first window, which on a busy two-core machine takes the
# sanitizer build's game well over TIMEOUT.
START_TIMEOUT = 90.0

# Variables of the calling desktop that would lead the session's programs to
# it rather than to their own display and buses.
FOREIGN = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
           "XAUTHORITY", "SESSION_MANAGER", "SPEECHD_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
           "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
           "GTK_MODULES", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "NO_AT_BRIDGE", "LOCPATH",
           "LANGUAGE")

# What the game of the sanitizer build needs beyond its own defaults (which
# turn AddressSanitizer's strict string checks on): the X keyboard library
# (libxkbcommon, reading the keymap's names) hands strndup() a buffer that
# holds no terminating zero within the length it gives, which strndup
# allows; AddressSanitizer's strndup, under strict string checks, reads the
# whole string up to a zero and reports an overflow.  Only that check of
# strndup is left out; the strict checks of the other string functions
# stay.  (Options in the caller's ASAN_OPTIONS come first and still apply.)
GAME_ASAN_OPTIONS = "intercept_strndup=0"


def game_sanitizer_options(given=None):
    """ASAN_OPTIONS for the game under test, given those of the caller."""
    return ":".join(filter(None, [given, GAME_ASAN_OPTIONS]))


# What Orca says in Polish when it is on.
ORCA_ON = r"czytnik ekranowy jest włączony"
# Orca's greeting is over once it has said nothing for ORCA_QUIET seconds
# (or ORCA_QUIET_MAX seconds after it said that it is on, at most).
ORCA_QUIET, ORCA_QUIET_MAX = 0.8, 8.0
# The log of Orca's own debug output; Orca writes much of it for every
# event, so a failure prints a longer end of it than of the other logs.
ORCA_DEBUG = "orca debug"
ORCA_DEBUG_TAIL = 20000


def orca_version():
    """The major version of the Orca installed (43 on Debian 12, 48 on
    Debian 13), from what `orca --version` prints; 0 without Orca."""
    global _orca_version
    if _orca_version is None:
        try:
            printed = subprocess.run(["orca", "--version"], capture_output=True, text=True, timeout=60).stdout
        except (OSError, subprocess.SubprocessError):
            printed = ""
        found = re.search(r"(\d+)\.\d+", printed)
        _orca_version = int(found.group(1)) if found else 0
    return _orca_version


_orca_version = None


def news(pattern):
    """The pattern of a message of the game's as the installed Orca says it.
    The game tells a message as a notification that appears on Qt 6.4 and
    as an announcement from Qt 6.8 on; Orca 43 (Debian 12, with Qt 6.4)
    says the notification's role before its name, "powiadomienie", where
    Orca 48 (Debian 13, with Qt 6.8) says an announcement as it is."""
    return (r"powiadomienie\W+" if orca_version() < 45 else "") + pattern

class Failure(AssertionError):
    """An expectation of the test that the session did not meet."""


class Interrupted(BaseException):
    """The test was asked to stop (a signal, or its own time limit)."""


def fail(message):
    raise Failure(message)


def print_failure(error, verdict="FAIL"):
    """Prints what ended a test with `error`: `verdict` and the message of a
    Failure or an interruption, the traceback of anything else (a fault of
    the test itself, or of a tool it called)."""
    if isinstance(error, (Failure, Interrupted)):
        print(f"{verdict}: {error}", flush=True)
    else:
        sys.stdout.flush()
        traceback.print_exception(error)
        sys.stderr.flush()


# What a test that drives the game with tools reports as a failure in a
# line of its own (a tool that failed, a value it could not read); anything
# else is a fault of the test, told with its traceback.
TOOL_FAILURES = (Failure, Interrupted, OSError, ValueError)


def say_failure(error):
    if isinstance(error, TOOL_FAILURES):
        print(f"FAILED: {error}", flush=True)
    else:
        print_failure(error)


def wait_for(what, probe, timeout=TIMEOUT, interval=0.1):
    """Polls `probe` until it returns something true and returns that; fails
    after `timeout` seconds naming `what` (a text, or a function giving it
    then), with the last error `probe` raised, if any.  A Failure raised by
    `probe` ends the wait at once."""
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
    """The live processes below this one: {PID: process group}."""
    table = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            state, ppid, group = stat[stat.rindex(")") + 2:].split()[:3]
            if state not in ("Z", "X"):
                table[int(entry)] = (int(ppid), int(group))
        except (ValueError, OSError):
            pass
    mine, found = {os.getpid()}, True
    while found:
        found = [pid for pid, (ppid, _) in table.items() if ppid in mine and pid not in mine]
        mine.update(found)
    return {pid: table[pid][1] for pid in sorted(mine - {os.getpid()})}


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


def _end(proc):
    """Ends one process started by the session: its leader first, so that it
    can end and reap its own children; then whatever is left of its group.
    (Those are found among our own descendants, not by the group's number
    alone: once its last process is gone, the number can be another's.)"""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    for pid, group in _descendants().items():
        if group == proc.pid:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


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


class Session:
    """The processes of one test, their environment, their logs."""

    def __init__(self, prefix="kranolit-x-", time_limit=None):
        # Orphans of the processes started here come back to this one.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.procs = []   # (name, Popen), in the order started
        self.logs = []    # (name, path)
        self.server = None   # (Xvfb's Popen, its display number)
        self.lock = None     # the display's lock file, written here for Xvfb
        self.closed = False
        # Called in turn, each with the exception, when the `with` block
        # ends with one, before the logs are printed: what the test has to
        # say of its own (what failed, what was heard) comes first.
        self.on_failure = []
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
        """Starts `args` in a session (and process group) of its own, with
        no standard input, its output (or, when its output is taken, its
        errors) in the log `name` unless `log` is false."""
        out = None
        if log:
            path = self.path(re.sub(r"[^\w.-]+", "-", name).strip("-") + ".log")
            out = open(path, "w")
            self.logs.append((name, path))
            kw.setdefault("stdout", out)
            kw.setdefault("stderr", out)
        kw.setdefault("stdin", subprocess.DEVNULL)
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
        """A virtual X server on a display of its own.

        Xvfb picks a free display number itself and tells it through
        -displayfd.  Looking for one, it tries each number in turn: where
        it gets the abstract socket (/tmp/.X11-unix/X<n> in the abstract
        namespace) it goes on to the socket file of that name, removing
        whatever file is there, binds its own and, should it pass that
        number after all, removes it again; the clients of a server
        listening on the file then fail to connect.  So our server listens
        on the abstract socket alone (-nolisten unix -nolisten tcp): the X
        libraries try it first, nobody can take it or remove it while the
        server lives, and a server looking for a free display passes it at
        its first step, before any file.  Ours, passing the displays of
        others, never touches their files either.

        Nor does Xvfb write a lock file for a display it picked this way,
        and the programs that look for a free display by the lock files
        (xvfb-run, a server started for a display named outright) would
        take the same number and fail there, at our abstract socket: so the
        lock is written here as an X server writes it, with Xvfb's PID.
        Should a live program hold that lock already, that Xvfb is kept
        running until another has found a display, so that it is not
        picked again, and then ended.

        -noreset: an X server resets when its last client goes, and while
        it does it drops a client connecting at that moment, forgets the
        root window's properties (the accessibility bus's address among
        them) and the keyboard's settings, and compiles its keymap anew.

        The keymap is compiled into a file named by the display number
        alone (/var/lib/xkb/server-N.xkm), shared with X servers of other
        network namespaces, whose display numbers are their own: a server
        there compiling at the same moment can make ours fail to start.
        An Xvfb that ends before it tells its number is started again."""
        held = []   # servers on displays that others had claimed
        ended = 0
        try:
            while True:
                attempt = len(held) + ended + 1
                if len(held) >= 5 or ended >= 3:
                    fail(f"Xvfb found no display of its own in {attempt - 1} tries "
                         f"({len(held)} claimed by other programs, {ended} times it ended at start)")
                proc, number = self._start_xvfb(screen, attempt)
                if number is None:
                    ended += 1
                elif self._claim(number, proc.pid):
                    break
                else:
                    held.append(proc)
        finally:
            for other in held:
                _end(other)
        self.env["DISPLAY"] = ":" + number
        self.server = (proc, number)

        def answers():
            self.check_running("Xvfb", proc)
            return subprocess.run(["xdpyinfo"], env=self.env, capture_output=True, timeout=TIMEOUT).returncode == 0
        wait_for(f"the X server on :{number} to answer", answers, timeout=START_TIMEOUT)

    def _start_xvfb(self, screen, attempt):
        """Starts one Xvfb; returns it and its display number, or None for
        the number when it ended before it told one."""
        read_end, write_end = os.pipe()
        try:
            proc = self.start("Xvfb" if attempt == 1 else f"Xvfb {attempt}",
                              ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                               "-nolisten", "tcp", "-nolisten", "unix", "-noreset"], pass_fds=(write_end,))
        finally:
            os.close(write_end)
        # The server writes the number once it accepts connections; when it
        # fails, the pipe closes with nothing in it.
        with os.fdopen(read_end) as f:
            if not select.select([f], [], [], START_TIMEOUT)[0]:
                fail(f"Xvfb told no display number within {START_TIMEOUT:g} s")
            number = f.readline().strip()
        if number.isdigit():
            return proc, number
        try:
            proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail(f"Xvfb wrote {number!r} for its display number")
        return proc, None

    def _claim(self, number, pid):
        """Writes the lock file of display `number` for the X server `pid`
        as X servers do (a file of its own, linked into place, so that no
        one reads it half written); false when a live program holds it."""
        lock = f"/tmp/.X{number}-lock"
        own = f"/tmp/.kranolit-X{number}-lock.{os.getpid()}"
        fd = os.open(own, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o444)
        try:
            os.write(fd, f"{pid:10d}\n".encode())
        finally:
            os.close(fd)
        try:
            for _ in range(3):
                try:
                    os.link(own, lock)
                    self.lock = (lock, pid)
                    return True
                except FileExistsError:
                    pass
                try:
                    with open(lock) as f:
                        holder = int(f.read(11))
                except FileNotFoundError:
                    continue
                except (OSError, ValueError):
                    return False   # being written, or not an X server's
                if _alive(holder):
                    return False
                try:   # stale: its server is gone
                    os.remove(lock)
                except FileNotFoundError:
                    pass
            return False
        finally:
            os.remove(own)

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
                                     "true"], env=self.env, capture_output=True, text=True, timeout=START_TIMEOUT)
            if result.returncode != 0:
                fail("gsettings could not turn toolkit-accessibility on: " + result.stderr.strip())
            result = subprocess.run(["gsettings", "get", "org.gnome.desktop.interface", "toolkit-accessibility"],
                                    env=self.env, capture_output=True, text=True, timeout=START_TIMEOUT)
            if result.stdout.strip() != "true":
                fail(f"toolkit-accessibility reads {result.stdout.strip()!r} (is dconf-gsettings-backend installed?)")
        launcher = self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

        def bus_call(*args):
            return subprocess.run(["dbus-send", "--session", "--print-reply"] + list(args),
                                  env=self.env, capture_output=True, text=True, timeout=TIMEOUT)

        # Until the launcher owns its name, asking the bus for it would have
        # the session bus start a second launcher, which would lose the name
        # to ours (or ours to it) and go, perhaps leaving its address on the
        # X display's root window for a bus that is gone.
        def owned():
            self.check_running("at-spi-bus-launcher", launcher)
            result = bus_call("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            return result.returncode == 0 and "boolean true" in result.stdout
        wait_for("the accessibility bus's launcher to own its name", owned, timeout=START_TIMEOUT)

        def accessibility_bus():
            result = bus_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
            return result.returncode == 0 and "unix:" in result.stdout
        wait_for("the accessibility bus", accessibility_bus, timeout=START_TIMEOUT)

    def window_manager(self):
        """openbox, once it has taken the screen."""
        wm = self.start("openbox", ["openbox", "--sm-disable"])

        def running():
            self.check_running("openbox", wm)
            return "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        wait_for("the window manager", running, timeout=START_TIMEOUT)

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

    def speech_dispatcher(self, spoken):
        """speech-dispatcher with one output module, speech_capture.py, which
        appends what it is asked to say to `spoken` (see Speech)."""
        conf = self.path("speech-dispatcher")
        os.makedirs(os.path.join(conf, "modules"))
        with open(os.path.join(conf, "modules", "capture.conf"), "w") as f:
            f.write(f'CaptureFile "{spoken}"\n')
        # As the system's speechd.conf (its symbol tables say punctuation as
        # words, as a real voice would), with the capturing module the only one.
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(f"""LogLevel 3
LogDir "default"
DefaultVolume 100
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "libao"
AddModule "capture" "{CAPTURE}" "capture.conf"
DefaultModule capture
DefaultLanguage "pl"
""")
        proc = self.start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                                "--config-dir", conf])
        sock = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_for("speech-dispatcher's socket", lambda: self.check_running("speech-dispatcher", proc)
                 or os.path.exists(sock), timeout=30)

    def speaking_desktop(self):
        """The desktop of the tests that listen: the Polish locale, the
        display, the buses with the toolkits' accessibility on, the window
        manager, the speech server and Orca.  Returns the Speech of what the
        speech server is told to say once Orca has said that it is on and
        has then been quiet for a moment (see _orca()), so that what the
        test does next is not heard in the middle of Orca's greeting."""
        self.locale("pl_PL.UTF-8")
        self.display()
        self.buses(toolkit_accessibility=True)
        self.window_manager()
        spoken = self.path("spoken")
        speech = Speech(spoken)
        self.speech_dispatcher(spoken)
        self._orca(speech)
        return speech

    def _orca(self, speech):
        """Starts Orca, with its debug log, on the speech server that writes
        to `speech`; returns once Orca has said that it is on (ORCA_ON) and
        then nothing for ORCA_QUIET seconds (ORCA_QUIET_MAX at most)."""
        # Orca looks for other Orcas of the same user with "pgrep -u UID -x orca",
        # to refuse to start beside them or, with --replace, to kill them: the
        # player's own screen reader, or another run's.  Ours is alone in its
        # session: it finds no pgrep that would tell it of those.
        tools = self.path("bin")
        os.makedirs(tools)
        with open(os.path.join(tools, "pgrep"), "w") as f:
            f.write("#!/bin/sh\n# No other Orca in this session.\nexit 1\n")
        os.chmod(os.path.join(tools, "pgrep"), 0o755)
        orca_env = dict(self.env, PATH=tools + os.pathsep + self.env.get("PATH", os.defpath))
        orca_debug = self.path("orca-debug.log")
        orca = self.start("orca", ["orca", "--debug-file", orca_debug], env=orca_env)
        self.logs.append((ORCA_DEBUG, orca_debug))
        wait_for("Orca to say that it is on",
                 lambda: self.check_running("orca", orca)
                 or re.search(ORCA_ON, " ".join(speech.utterances()), re.I), timeout=60)
        speech.quiet(ORCA_QUIET, ORCA_QUIET_MAX)
        return orca

    def compositor(self):
        """weston, headless, listening on "wayland-0" in the session's
        XDG_RUNTIME_DIR; returns the socket's path."""
        # The kiosk shell and no input method: a compositor that starts no
        # clients of its own, which would outlive it.
        config = self.path("weston.ini")
        with open(config, "w") as f:
            f.write("[input-method]\npath=\n")
        log = self.path("weston.log")
        proc = self.start("weston output", ["weston", "--backend=headless-backend.so", "--shell=kiosk-shell.so",
                                            f"--config={config}", "--socket=wayland-0", "--idle-time=0",
                                            f"--log={log}"])
        self.logs.append(("weston", log))
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-0")
        wait_for("weston's socket", lambda: self.check_running("weston", proc) or os.path.exists(socket),
                 timeout=START_TIMEOUT)
        return socket

    def game(self, program, *args, platform="xcb", accessibility=False, unset=(), env=None, name="game", **kw):
        """Starts the game under test: on the session's display and buses,
        on Qt's `platform` (none named when None), with Qt's accessibility
        bridge on when asked, without the variables in `unset`, with those
        of `env` and the sanitizer options it needs (see GAME_ASAN_OPTIONS).
        Its output goes to the log `name`."""
        game_env = {k: v for k, v in self.env.items() if k not in unset}
        if platform:
            game_env["QT_QPA_PLATFORM"] = platform
        if accessibility:
            game_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        game_env.update(env or {})
        game_env["ASAN_OPTIONS"] = game_sanitizer_options(game_env.get("ASAN_OPTIONS"))
        return self.start(name, [program, *args], env=game_env, **kw)

    def stop(self, proc):
        """Ends one process the session started, and its process group."""
        _end(proc)

    def game_window(self, proc, title="Kranolit", timeout=START_TIMEOUT):
        """The id of the game's window titled `title`, once it is shown;
        fails as soon as the game or the X server ends."""
        def shown():
            if proc.poll() is not None:
                fail(f"the game ended with status {proc.returncode} before its window \"{title}\" was shown")
            if self.server:
                self.check_running("the X server", self.server[0])
            return self.windows(title)
        return wait_for(f"the game's window \"{title}\"", shown, timeout=timeout)[0]

    # -- acting on the display ---------------------------------------------

    def run(self, args, check=True, timeout=TIMEOUT):
        """Runs a command on the display; returns its standard output."""
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check and done.returncode != 0:
            fail(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode(errors="replace")

    def xdotool(self, *args, timeout=TIMEOUT, check=True):
        return self.run(["xdotool"] + [str(a) for a in args], check=check, timeout=timeout)

    def keyboard_repeat(self, delay_ms, rate):
        """Turns the keyboard's repeat on, after `delay_ms` at `rate` a second."""
        self.run(["xset", "r", "on"])
        self.run(["xset", "r", "rate", str(delay_ms), str(rate)])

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

    def capture(self, window):
        """The window's pixels as the screen shows them."""
        done = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env, capture_output=True,
                              timeout=TIMEOUT)
        if done.returncode != 0:
            fail(f"xwd failed: {done.stderr.decode(errors='replace').strip()}")
        return Image(done.stdout)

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
                state = ("running" if code is None else
                         f"killed by signal {-code}" if code < 0 else f"ended with status {code}")
                print(f"  {name} [{proc.pid}]: {state}")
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

    def dump_all(self):
        """Prints every process's state and the end of every log, the X
        server's first; of Orca's debug log, when Orca ran, a longer end,
        last."""
        self.dump_logs(skip=(ORCA_DEBUG,))
        self.dump_logs(tail=ORCA_DEBUG_TAIL, only=(ORCA_DEBUG,), processes=False)

    def _hold_signals(self):
        """No time limit and no signal from here on, so that the session's
        end is not cut short halfway."""
        signal.alarm(0)
        for sig in self._handlers:
            signal.signal(sig, signal.SIG_IGN)

    def _release_signals(self):
        """The signals' handlers as they were before the session."""
        for sig, handler in self._handlers.items():
            signal.signal(sig, handler)

    def close(self):
        """Ends every process, removes the directory and the display's lock;
        safe to call twice."""
        if self.closed:
            return
        self.closed = True
        self._hold_signals()
        for _, proc in reversed(self.procs):  # the newest first
            _end(proc)
        # What left its group (the orphans are ours, as we are their
        # subreaper): by PID, gently first.
        deadline = time.monotonic() + 6
        left = []
        while True:
            _reap()
            left = list(_descendants())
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
        # The lock, while it is still the one written here (the X server,
        # listening on the abstract socket alone, made no socket file).
        if self.lock:
            lock, pid = self.lock
            try:
                with open(lock) as f:
                    ours = f.read().strip() == str(pid)
                if ours:
                    os.remove(lock)
            except OSError:
                pass
        subprocess.run(["rm", "-rf", self.tmp])
        self._release_signals()

    def _failed(self, error):
        """What the test has to say of `error` (the callables of
        on_failure, in turn), then every process's state and log."""
        for say in self.on_failure:
            try:
                say(error)
            except Exception:  # the logs are printed all the same
                sys.stdout.flush()
                print("xsession: a report of the test's own failed:", file=sys.stderr)
                traceback.print_exc()
                sys.stderr.flush()
        self.dump_all()

    def __enter__(self):
        return self

    def __exit__(self, kind, error, _traceback):
        """On an exception, the report of it and the logs (see _failed());
        then, however the block ended, close().  The exception goes on to
        the caller."""
        try:
            if kind is not None:
                self._hold_signals()
                self._failed(error)
        finally:
            self.close()
            self._release_signals()  # also when the test closed the session itself
        return False


class Speech:
    """What the session's speech server was asked to say (its output module,
    speech_capture.py, writes it to a file): utterances, each with its kind
    ("text" for what a screen reader says, "char" and "key" for its echo of
    a key), with their white space made single."""

    def __init__(self, path):
        self.path = path

    def records(self):
        """Every utterance so far as (kind, text)."""
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        data = data[:data.rfind(b"\x1e") + 1]
        found = []
        for record in data.decode("utf-8", "replace").split("\x1e"):
            kind, _, text = record.partition("\x1f")
            if text.strip():
                found.append((kind, " ".join(text.split())))
        return found

    def utterances(self):
        return [text for _, text in self.records()]

    def mark(self):
        """How much has been said so far, to take what follows with since()."""
        return len(self.utterances())

    def since(self, mark):
        return self.utterances()[mark:]

    def size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def quiet(self, quiet=0.8, limit=8.0):
        """Waits until nothing new has been said for `quiet` seconds (at most
        `limit` seconds)."""
        start = last = time.monotonic()
        size = self.size()
        while time.monotonic() - start < limit and time.monotonic() - last < quiet:
            time.sleep(0.05)
            now = self.size()
            if now != size:
                size, last = now, time.monotonic()

#!/usr/bin/env python3
"""Starts the real game on the platforms a player can name.

Usage: platforms.py GAME QTPATHS

Qt's options reach Qt, a platform that cannot be had gives way to the X
display with one line saying so, and when nothing can start the last line
on standard error (the only one of ours, after Qt's own) says what failed,
with exit status 1.  Starts its own X server (tests/xsession.py), and a
Wayland compositor (weston, headless) when weston and Qt's Wayland plugin
(found through QTPATHS, Qt's qtpaths) are installed.

Prints one line for each case, "ok (CASE): " with the game's line, or
"FAIL (CASE)" with the game's standard error; on a failure also the
session's logs, and exits with status 1.  Every process it starts is ended
again, whatever happens.
Needs xvfb and x11-utils.
"""
import glob
import os
import shutil
import subprocess
import sys

# The shared session, from beside this file; no byte code left in the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import START_TIMEOUT, TIMEOUT, Failure, Interrupted, Session, fail, print_failure, wait_for  # noqa: E402

# How long the game on the offscreen platform, which shows nothing, must
# keep running: a start that fails ends it well before.
OFFSCREEN_RUNS = 10.0


class Cases:
    def __init__(self, session, game):
        self.session, self.game = session, game
        self.count = 0
        self.failed = []

    def run_game(self, args, env, unset):
        """Starts the game with the session's environment, without the
        variables in `unset`, with those of `env`; its standard error goes
        to a log of its own."""
        self.count += 1
        name = f"game {self.count}"
        proc = self.session.game(self.game, *args, platform=None, unset=unset, env=env, name=name,
                                 stdout=subprocess.DEVNULL)
        return proc, name

    def report(self, what, status, err):
        print(f"FAIL ({what}): exit {status}\n--- standard error:\n{err.rstrip()}", flush=True)
        self.failed.append(what)

    def x_windows(self):
        """The windows named "Kranolit" on the X display, mapped or not."""
        tree = self.session.run(["xwininfo", "-root", "-tree"], check=False)
        return [line.split()[0] for line in tree.splitlines() if '"Kranolit"' in line]

    def started(self, what, line, args, env=None, unset=()):
        """The game opens its main window on the X display (or, for
        "offscreen", keeps running; for "wayland", asks the compositor for
        its window), and its standard error holds `line` (or, when `line`
        is empty, no line of ours)."""
        proc, name = self.run_game(args, env or {}, unset)
        if what == "offscreen":
            try:
                proc.wait(timeout=OFFSCREEN_RUNS)
            except subprocess.TimeoutExpired:
                pass
            ok = proc.poll() is None
        else:
            def shown():
                if what == "wayland":
                    return 'set_title("Kranolit")' in self.session.log_text(name)
                return self.x_windows()
            try:
                wait_for(f"the game's window ({what})", lambda: shown() or proc.poll() is not None,
                         timeout=START_TIMEOUT)
            except Failure:
                pass
            ok = bool(shown())
        self.session.stop(proc)
        # Until its windows are gone, another game's would not be told
        # from them.
        wait_for(f"the windows of the game ({what}) to go", lambda: not self.x_windows())
        err = self.session.log_text(name)
        ours = [text for text in err.splitlines() if text.startswith("kranolit:")]
        if not ok or (not line and ours) or (line and (len(ours) != 1 or line not in err)):
            self.report(what, "running", err)
        else:
            print(f"ok ({what}): " + "\n".join(ours), flush=True)

    def refused(self, what, line, args, env=None, unset=()):
        """The game exits with status 1, its last line on standard error
        (its only line of ours) holding `line`.  When `what` ends in "after
        Qt", Qt's own lines come before it."""
        proc, name = self.run_game(args, env or {}, unset)
        try:
            status = proc.wait(timeout=START_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.session.stop(proc)
            status = "none: still running"
        err = self.session.log_text(name)
        lines = err.splitlines()
        ours = [text for text in lines if text.startswith("kranolit:")]
        last = lines[-1] if lines else ""
        if status != 1 or len(ours) != 1 or line not in last:
            self.report(what, status, err)
        elif what.endswith("after Qt") and not [text for text in lines if not text.startswith("kranolit:")]:
            self.report(what, status, err)
        else:
            print(f"ok ({what}): {last}", flush=True)


def run(session, game, qtpaths):
    platforms = subprocess.run([qtpaths, "--query", "QT_INSTALL_PLUGINS"], capture_output=True, text=True,
                               timeout=TIMEOUT).stdout.strip() + "/platforms"
    session.display("1024x768x24")
    display = session.env["DISPLAY"]
    runtime = session.env["XDG_RUNTIME_DIR"]
    cases = Cases(session, game)
    started, refused = cases.started, cases.refused

    noplugin = "nie ma wtyczki platformy Qt"
    onx = f"gra działa na ekranie X '{display}' (xcb)"
    # What keeps the game from Wayland here: the missing plugin, or the socket
    # no compositor listens on.
    nowayland = f"nie można połączyć się z serwerem Wayland przez gniazdo '{runtime}/wayland-0'"
    waylandplugin = bool(glob.glob(os.path.join(platforms, "libqwayland-*.so")))
    if not waylandplugin:
        nowayland = f"{noplugin} 'wayland' (daje ją pakiet Debiana qt6-wayland)"

    started("X11", "", ["--seed", "5"])
    started("-platform xcb with Qt's options", "",
            ["-platform", "xcb", "-display", display, "-style", "fusion", "--seed", "5", "-reverse"],
            unset=["DISPLAY"])
    started("offscreen", "", ["-platform", "offscreen", "--level", "2"], unset=["DISPLAY"])
    started("QT_QPA_PLATFORM misspelt", f"{noplugin} 'waylnd' - {onx}", [], env={"QT_QPA_PLATFORM": "waylnd"})
    started("-platform misspelt", f"{noplugin} 'bogus' - {onx}", ["-platform", "bogus"])
    started("-platform over QT_QPA_PLATFORM", f"{noplugin} 'bogus' - {onx}", ["-platform", "bogus"],
            env={"QT_QPA_PLATFORM": "offscreen"})
    started("wayland without a compositor", f"{nowayland} - {onx}", [], env={"QT_QPA_PLATFORM": "wayland"})
    started("-display names the X display", f"{noplugin} 'bogus' - {onx}",
            ["-display", display, "-platform", "bogus"], env={"DISPLAY": ":1999"})
    started("an empty -platform names none", "", ["-platform", ""])
    started("an empty -display names none", "", ["-display", ""])

    refused("an X display that does not answer",
            "nie można uruchomić gry: nie można otworzyć ekranu X ':1999' (DISPLAY)", [], env={"DISPLAY": ":1999"})
    refused("-display that does not answer", "nie można otworzyć ekranu X ':1999' (opcja -display)",
            ["-display", ":1999"])
    refused("a platform that does not exist, no X display", f"nie można uruchomić gry: {noplugin} 'bogus'",
            ["-platform", "bogus"], unset=["DISPLAY"])
    refused("wayland and an X display, neither there",
            f"nie można uruchomić gry: {nowayland}; nie można otworzyć ekranu X ':1999' (DISPLAY)", [],
            env={"DISPLAY": ":1999", "QT_QPA_PLATFORM": "wayland"})
    refused("-platform naming no plugin",
            "nie można uruchomić gry: opcja -platform ';' nie nazywa żadnej wtyczki platformy Qt", ["-platform", ";"])
    # Platforms that start and then cannot take the game: the X display after
    # them is never tried, and the line says so.
    refused("eglfs without a graphics device, after Qt",
            f"nie można uruchomić gry: platforma Qt 'eglfs' przerwała start błędem krytycznym (powyżej); "
            f"ekranu X '{display}' nie próbowano", ["-platform", "eglfs"])
    refused("linuxfb without a frame buffer, after Qt",
            f"nie można uruchomić gry: platforma Qt 'linuxfb' nie ma żadnego ekranu; ekranu X '{display}' "
            f"nie próbowano", ["-platform", "linuxfb:fb=" + session.path("fb0")])
    # Wayland named with neither WAYLAND_DISPLAY nor an X display: the game
    # tries "wayland-0" in XDG_RUNTIME_DIR, as Wayland clients do.
    refused("wayland-0 with no compositor", f"nie można uruchomić gry: {nowayland}", ["-platform", "wayland"],
            unset=["DISPLAY"])

    # The same under a compositor listening on "wayland-0".
    if not waylandplugin:
        print("skipped (wayland-0 with a compositor): Qt's Wayland plugin is not installed (Debian: qt6-wayland)")
    elif not shutil.which("weston"):
        print("skipped (wayland-0 with a compositor): weston is not installed")
    else:
        session.compositor()
        # libwayland's record of the requests shows the window's title.
        started("wayland", "", ["-platform", "wayland"], env={"WAYLAND_DEBUG": "client"}, unset=["DISPLAY"])
    return cases.failed


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    try:
        # Stops itself with the logs before the test driver's time-out (120 s);
        # on a failure says what failed (the cases, by name), then the logs.
        with Session(prefix="kranolit-platforms-", time_limit=110) as session:
            session.on_failure.append(print_failure)
            failed = run(session, game, sys.argv[2])
            if failed:
                fail(", ".join(failed))
    except (Exception, Interrupted):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

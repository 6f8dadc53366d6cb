#!/usr/bin/env python3
"""The game's sounds as a sound server hears them.

Usage: sounds_sink.py GAME SOUND_TABLE

Starts its own Xvfb and openbox, its own PulseAudio server (no default
modules: a socket in the session's directory and a null sink, whose
monitor is recorded with parec), and runs GAME with --sounds on that
server, at the expert level with a fixed seed.  It plays with real key
presses and listens to the recording: each window of it is looked at for
the partials of SOUND_TABLE (res/sounds.txt, the table the build
generated the sounds from), and a sound is heard where its partials
stand out.  The game is played so:

- D turns the sounds off and D again on: one lay sound says they are on;
- F2, then K: the five pieces of the queue, one after the other;
- an arrow, then Space lays the head in front of the source: a lay;
- K again: the queue moved on by one piece;
- the water enters the piece laid: the water's sound;
- Space on that piece, now wet: a refusal;
- the water leaks out of it: the leak.

It fails naming what it heard against what it expected.  Every process it
starts is ended again, whatever happens.
Needs xvfb, openbox, xdotool, x11-utils, pulseaudio, pulseaudio-utils and
python3-numpy.
"""
import os
import sys
import time

import numpy

# The shared helpers sit beside this file's folder; the source tree gets
# no compiled copy of them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import Failure, Interrupted, Session, fail, say_failure, wait_for  # noqa: E402

# The head of this seed's queue takes the water from the source (checked
# by what is heard: the water's sound after the lay).
SEED = 1
RATE = 16000            # the recording's samples a second, mono
WINDOW = 960            # 60 ms: partials 60 Hz apart stand clear of each other
HOP = 160               # 10 ms
# A partial counts from this amplitude (full scale 1), when it is also no
# more than 12 dB below the strongest partial of its window: what a sound's
# onset spreads beside it stays below that.
FLOOR = 0.03
BESIDE = 0.25
# A sound heard is at least this many windows long, and a silence of fewer
# windows within it does not part it in two.
SHORTEST, BRIDGE = 3, 3
# How long after a sound's last window the recording must go on before it
# counts as ended.
SETTLE = 0.3
# How long the water takes at the expert level: a 15 s start, then the
# source and the piece laid, each a few seconds.
WATER_TIMEOUT = 45.0


def read_table(path):
    """{name: (seconds, [hertz, ...])} from the table of sounds."""
    sounds = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            words = line.split("#", 1)[0].split()
            if words:
                sounds[words[0]] = (int(words[1]) / 1000, [float(hertz) for hertz in words[2:]])
    if not sounds:
        raise ValueError(f"no sounds in {path}")
    return sounds


class Listener:
    """The sounds in a recording of 16-bit mono samples, as it grows."""

    def __init__(self, path, sounds):
        self.path = path
        self.names = list(sounds)
        self.partials = [(index, hertz) for index, name in enumerate(self.names) for hertz in sounds[name][1]]
        frequencies = numpy.array([hertz for _, hertz in self.partials])
        taps = numpy.arange(WINDOW)
        window = numpy.hanning(WINDOW)
        # One row a partial: the window times the partial's complex
        # exponential, scaled so that a sine of amplitude A gives A.
        self.bank = (window * numpy.exp(-2j * numpy.pi * numpy.outer(frequencies, taps) / RATE)) * 2 / window.sum()

    def samples(self):
        with open(self.path, "rb") as recording:
            data = recording.read()
        return numpy.frombuffer(data[:len(data) // 2 * 2], dtype="<i2").astype(numpy.float64) / 32768.0

    def heard(self):
        """The sounds heard so far, in order: (name, start, end) in seconds
        of the recording, and the recording's length in seconds."""
        samples = self.samples()
        count = (len(samples) - WINDOW) // HOP + 1
        if count <= 0:
            return [], len(samples) / RATE
        frames = numpy.lib.stride_tricks.sliding_window_view(samples, WINDOW)[::HOP][:count]
        amplitude = numpy.abs(frames @ self.bank.T)             # windows x partials
        strongest = amplitude.max(axis=1, keepdims=True)
        standing = (amplitude >= FLOOR) & (amplitude >= BESIDE * strongest)
        present = numpy.zeros((count, len(self.names)), dtype=bool)
        for column, (index, _) in enumerate(self.partials):
            present[:, index] |= standing[:, column]
        found = []
        for index, name in enumerate(self.names):
            runs = []
            for at in numpy.flatnonzero(present[:, index]):
                if runs and at - runs[-1][1] <= BRIDGE + 1:
                    runs[-1][1] = at
                else:
                    runs.append([at, at])
            found += [(first * HOP / RATE, name, (last * HOP + WINDOW) / RATE)
                      for first, last in runs if last - first + 1 >= SHORTEST]
        return [(name, start, end) for start, name, end in sorted(found)], len(samples) / RATE

    def settled(self, count):
        """The first `count` sounds heard, once the last of them has ended;
        None before."""
        found, length = self.heard()
        if len(found) < count or found[count - 1][2] + SETTLE > length:
            return None
        return found


def described(found):
    return ", ".join(f"{name} at {start:.2f} s ({(end - start) * 1000:.0f} ms)" for name, start, end in found) or "nothing"


class Game:
    def __init__(self, session, program, sounds):
        self.session = session
        self.sounds = sounds
        self.listener = None
        self.start_server()
        game = session.game(program, "--seed", str(SEED), "--level", "3", "--sounds")
        self.window = session.game_window(game)
        session.xdotool("windowactivate", "--sync", self.window)
        wait_for("the keyboard's focus on the game",
                 lambda: session.run(["xdotool", "getwindowfocus", "-f"]).strip() == self.window)

    def start_server(self):
        """PulseAudio with only the modules the test loads: its socket, with
        no cookie asked for, and a null sink, recorded from its monitor."""
        session = self.session
        socket = session.path("run", "pulse-native")
        self.server = "unix:" + socket
        # Neither the real-time scheduling nor the D-Bus services of a
        # desktop; as root (in a container) it warns and goes on.
        session.start("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--disallow-exit", "--use-pid-file=no", "--realtime=no",
                                     "--high-priority=no", "--log-target=stderr",
                                     "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                                     "-L", "module-null-sink sink_name=kranolit rate=48000"])
        # What the session starts from here on, the game among them, plays
        # there.
        session.env["PULSE_SERVER"] = self.server
        wait_for("the sound server",
                 lambda: "kranolit" in session.run(["pactl", "list", "short", "sinks"], check=False))
        path = session.path("sink.raw")
        with open(path, "wb") as recording:
            session.start("parec", ["parec", "--device=kranolit.monitor", "--raw", "--format=s16le",
                                    f"--rate={RATE}", "--channels=1", "--latency-msec=50"],
                          stdout=recording)
        self.listener = Listener(path, self.sounds)
        wait_for("the recording", lambda: os.path.getsize(path) >= 2 * WINDOW)

    def key(self, *names):
        self.session.xdotool("key", "--delay", "100", *names)

    def hear(self, count, what, timeout=20.0):
        """Waits until `count` sounds in all have been heard and have ended;
        returns them."""
        try:
            return wait_for(what, lambda: self.listener.settled(count), timeout=timeout, interval=0.25)
        except Failure:
            found, length = self.listener.heard()
            fail(f"{what}: after {length:.1f} s of recording heard {len(found)} sounds, not {count}: "
                 f"{described(found)}")


def check(found, sounds):
    """The sounds heard against those expected; the pieces of the queue
    are known only as they are heard, so a piece is any piece's sound, and
    the second K must hear the queue of the first moved on by one.  Each
    sound is heard for at least half its length, and those of a row one
    after the other, none over the one before."""
    names = [name for name, _, _ in found]
    pieces = {name for name in sounds if name.startswith("ELEMENT_")}
    first, second = names[1:6], names[7:12]
    pattern = ["LAY"] + ["a piece"] * 5 + ["LAY"] + ["a piece"] * 5 + ["WATER", "REFUSAL", "LEAK"]
    problems = []
    if len(names) != len(pattern):
        problems.append(f"{len(names)} sounds, not {len(pattern)}")
    for at, (name, want) in enumerate(zip(names, pattern)):
        if (name not in pieces) if want == "a piece" else name != want:
            problems.append(f"sound {at + 1} is {name}, not {want}")
    if len(names) >= 12 and first[1:] != second[:4]:
        problems.append(f"the second K heard {second}, not the first K's {first} moved on by one")
    for at, (name, start, end) in enumerate(found):
        if end - start < sounds[name][0] / 2:
            problems.append(f"sound {at + 1}, {name}, lasted {(end - start) * 1000:.0f} ms")
    for row in (found[1:6], found[7:12]):
        for (one, _, end), (other, start, _) in zip(row, row[1:]):
            if start < end:
                problems.append(f"{other} began before {one} ended")
    if problems:
        fail("; ".join(problems) + f"\nexpected: {', '.join(pattern)}\nheard:    {described(found)}")



def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sounds_sink.py GAME SOUND_TABLE")
    program = os.path.abspath(sys.argv[1])
    sounds = read_table(sys.argv[2])
    try:
        # Stops itself with the logs before the test driver's time-out (180 s).
        with Session(prefix="kranolit-sounds-", time_limit=170) as session:
            session.on_failure.append(say_failure)
            session.display("1024x768x24")
            session.window_manager()
            game = Game(session, program, sounds)

            game.key("d", "d")
            game.hear(1, "D twice: the sounds off, then on again")
            game.key("F2", "k")
            game.hear(6, "K: the queue")
            game.key("Left", "space")
            game.hear(7, "Space in front of the source: the lay")
            game.key("k")
            game.hear(12, "K after the lay: the queue moved on")
            game.hear(13, "the water entering the piece laid", timeout=WATER_TIMEOUT)
            game.key("space")
            game.hear(14, "Space on the wet piece: the refusal")
            game.hear(15, "the water leaking out of the piece", timeout=WATER_TIMEOUT)
            # Nothing more comes after the leak.
            time.sleep(1.0)
            found, _ = game.listener.heard()
            check(found, sounds)
            print(f"ok: heard {described(found)}", flush=True)
            # With no sound server to reach, --sounds leaves them off and
            # says so in one line.
            silent = session.game(program, "--sounds", env={"PULSE_SERVER": "unix:" + session.path("none")},
                                  name="game-without-sound")
            line = "kranolit: nie ma wyjścia dźwięku, dźwięki zostają wyłączone"
            wait_for(lambda: f"--sounds without a sound server to say so: "
                             f"{session.log_text('game-without-sound')!r}",
                     lambda: line in session.log_text("game-without-sound"))
            wait_for("its window", lambda: session.windows("Kranolit", pid=silent.pid))
            session.stop(silent)
            print("ok: --sounds without a sound server says so", flush=True)
    except (Exception, Interrupted):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The processor time a dragged piece costs, per pointer move, under a real
X server.

Usage: bench/drag_cpu.py [--rounds N] [--seconds S] BINARY [BINARY...]

Each binary is started in turn, in the virtual X display (Xvfb) with a
window manager (openbox) of the tests' private session (tests/xsession.py),
and a game is started with F2.  The head piece is picked
up and the pointer is moved over the board by xdotool, a few hundred times a
second, for S seconds (shorter than the first level's start delay, so the
water does not run); the process's own processor time (user and system)
over that stretch is divided by the number of moves.  The binaries take
turns for N rounds, so that both meet the machine in the same state, and
each one's median is printed.  Should the session fail, it prints what
failed and the session's logs (each game's output among them), and exits
with status 1.  Needs xvfb, openbox, xdotool and imagemagick (for finding
the client area).
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from xsession import START_TIMEOUT, Interrupted, Session, print_failure, wait_for  # noqa: E402

BACKDROP = (0, 140, 157)
HANDLE = (47, 253)
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


# The session's screen.
WIDTH, HEIGHT = 1280, 1024


def client_origin(env):
    """The client area's top-left corner on the screen: the first row, from
    the top, that holds a run of the backdrop colour, where that run starts."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env, capture_output=True,
                          check=True).stdout
    width = WIDTH
    backdrop = bytes(BACKDROP)
    for row in range(len(data) // (width * 3)):
        line = data[row * width * 3:(row + 1) * width * 3]
        at = line.find(backdrop * 20)
        while at >= 0 and at % 3:
            at = line.find(backdrop * 20, at + 1)
        if at >= 0:
            return at // 3, row
    raise RuntimeError("client area not found")


def one_round(session, binary, seconds, name):
    """One binary's round; its output goes to the session's log `name`."""
    env = session.env
    game = session.game(binary, name=name)
    try:
        def shown():
            session.check_running(name, game)
            return session.windows("Kranolit", pid=game.pid)
        window = wait_for(f"the window of {name}", shown, timeout=START_TIMEOUT)[0]
        time.sleep(1.0)
        left, top = client_origin(env)
        run = lambda *args: subprocess.run(["xdotool", *map(str, args)], env=env, check=True)
        run("mousemove", left + 400, top + 400)
        run("windowactivate", "--sync", window)
        run("key", "F2")
        time.sleep(0.5)
        run("mousemove", left + HANDLE[0], top + HANDLE[1])
        time.sleep(0.2)
        run("mousedown", 1)
        time.sleep(0.2)
        # Back and forth over the board, a pixel or two at a time.
        moves, pause = int(seconds * 300), 1 / 300
        script = []
        for i in range(moves):
            x = 150 + (i * 2) % 600 if (i // 300) % 2 == 0 else 750 - (i * 2) % 600
            y = 60 + (i // 3) % 380
            script += ["mousemove", str(left + x), str(top + y), "sleep", f"{pause:.4f}"]
        before = cpu_seconds(game.pid)
        profiler = None
        if os.environ.get("DRAG_CPU_PERF"):
            profiler = subprocess.Popen(["perf", "record", "-e", "cpu-clock", "-F", "2000", "--call-graph",
                                         "dwarf,16384", "-o", os.environ["DRAG_CPU_PERF"], "-p", str(game.pid)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", *script], env=env, check=True)
        if profiler:
            profiler.send_signal(2)
            profiler.wait()
        if os.environ.get("DRAG_CPU_SHOT"):
            subprocess.run(["import", "-window", "root", os.environ["DRAG_CPU_SHOT"]], env=env)
        time.sleep(0.3)  # let the last moves be drawn
        spent = cpu_seconds(game.pid) - before
        run("mouseup", 1)
        return spent / moves
    finally:
        session.stop(game)


def main():
    args = sys.argv[1:]
    rounds, seconds = 5, 8.0
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--rounds":
            rounds = int(args.pop(0))
        elif option == "--seconds":
            seconds = float(args.pop(0))
        else:
            sys.exit(__doc__)
    if not args:
        sys.exit(__doc__)
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if not shutil.which(tool):
            sys.exit(f"drag_cpu: {tool} is not installed")
    results = {binary: [] for binary in args}
    try:
        # Should the session fail: what failed, then its logs.
        with Session(prefix="kranolit-drag-") as session:
            session.on_failure.append(print_failure)
            session.display(f"{WIDTH}x{HEIGHT}x24")
            session.window_manager()
            for r in range(rounds):
                for i, binary in enumerate(args):
                    results[binary].append(one_round(session, binary, seconds, f"game {i + 1}, round {r + 1}"))
    except (Exception, Interrupted):
        return 1
    for binary, values in results.items():
        print(f"{binary}: {statistics.median(values) * 1000:.3f} ms a move "
              f"(rounds: {', '.join(f'{v * 1000:.3f}' for v in values)})")
    if len(args) == 2:
        a, b = (statistics.median(results[x]) for x in args)
        print(f"ratio {args[1]} / {args[0]}: {b / a:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

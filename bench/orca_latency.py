#!/usr/bin/env python3
"""How soon the game answers a key with a screen reader listening.

Usage: orca_latency.py GAME [ROUNDS] [--brief]

Starts the private desktop session of the tests (tests/xsession.py: Xvfb,
the buses, openbox, speech-dispatcher writing down what it is asked to say,
Orca in Polish), then GAME at the expert level on a fixed seed, and
plays as a blind player would, measuring each key from the moment it is
sent (xdotool, XTest) to the moment speech-dispatcher is handed the game's
own answer: the cell the cursor reached for an arrow, L and O; the message
for Space, K, W, P, M and R (not Orca's echo of the key).  Each round is a
new game (F2): the keys are measured before the water starts, and while it
flows through the pipeline that L and Space keep laying ahead of it.  Keys
are sent one at a time, each once the answer to the last one has been said
and a quiet moment has passed, as a person presses them.

Prints, for each key and phase, the number of presses, the median and the
90th percentile in milliseconds.  With --brief the game speaks briefly
(its --brief), and the answers are looked for in its brief words.  A benchmark, not a test: it fails only
when the session cannot be set up (or a tool fails), and then prints what
failed and the session's logs, and exits with status 1.
"""
import os
import re
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from xsession import Interrupted, Session, news, print_failure, wait_for  # noqa: E402

SEED = 16
QUIET = 0.35  # after an answer, before the next key

# A key, and what its answer looks like.
CELL = r"\b(?:puste pole|przeszkoda|źródło|odpływ|rura|kolano|krzyżak)\b"
ANSWERS = {
    "Left": CELL, "Right": CELL, "Up": CELL, "Down": CELL, "l": CELL, "o": CELL,
    # The game's messages, as the installed Orca says them.
    "space": "^" + news(r"(?:leży|nie można)\b"), "k": "^" + news(r"następny\b"),
    "w": "^" + news(r"woda\b"), "p": "^" + news(r"(?:punkty|gra)\b"), "m": "^" + news(r"źródło\b"),
    "r": "^" + news(r"rurociąg\b"),
}
# The same in brief speech.
BRIEF_CELL = r"\b(?:puste|przeszkoda|źródło|odpływ|pozioma|pionowa|lewo|prawo|krzyżak)\b"
BRIEF_ANSWERS = dict(ANSWERS, **{
    "Left": BRIEF_CELL, "Right": BRIEF_CELL, "Up": BRIEF_CELL, "Down": BRIEF_CELL, "l": BRIEF_CELL,
    "o": BRIEF_CELL, "space": "^" + news(r"(?:teraz|koszt|tu)\b"), "k": "^" + news(BRIEF_CELL),
    "p": "^" + news(r"(?:punkty|pauza)\b"), "r": "^" + news(r"(?:rurociąg|pętla|brak)\b"),
})
# One round of keys: the arrows and the keys that speak, then L and Space,
# which lay the next piece at the pipeline's end.
ROUND = ["Left", "Down", "Right", "Up", "k", "w", "p", "m", "r", "o", "l", "space", "l", "space"]


def measure(session, capture, key, pattern, timeout=5.0):
    """Sends the key and returns the seconds until an utterance matching
    `pattern` was handed to speech, or None."""
    before = len(capture.utterances())
    start = time.monotonic()
    session.xdotool("key", key)
    while time.monotonic() - start < timeout:
        said = capture.utterances()[before:]
        if any(re.search(pattern, u, re.I) for u in said):
            return time.monotonic() - start
        time.sleep(0.002)
    return None


def main():
    brief = "--brief" in sys.argv[1:]
    args = [a for a in sys.argv[1:] if a != "--brief"]
    if not args:
        sys.exit(__doc__)
    game_path = os.path.abspath(args[0])
    rounds = int(args[1]) if len(args) > 1 else 4
    answers = BRIEF_ANSWERS if brief else ANSWERS
    results = {}  # (key, phase) -> [seconds]
    missed = 0
    try:
        # Should the session fail: what failed, then its logs.
        with Session(prefix="kranolit-latency-", time_limit=1800) as session:
            session.on_failure.append(print_failure)
            capture = session.speaking_desktop()
            game = session.game(game_path, f"--seed={SEED}", "--level=3", *(["--brief"] if brief else []),
                                accessibility=True)
            window = session.game_window(game)
            session.xdotool("windowactivate", "--sync", window, check=False)
            wait_for("the game's window to have the keyboard", lambda: session.active_window() == window)
            capture.quiet(1.5)
            for _ in range(rounds):
                session.xdotool("key", "F2")
                capture.quiet(1.0)
                mark = len(capture.utterances())
                started = time.monotonic()
                since = lambda: " | ".join(capture.utterances()[mark:])
                # Round after round until the game ends (its box takes the
                # keyboard), or two minutes have passed.
                while game.poll() is None and session.active_window() == window and time.monotonic() - started < 120:
                    phase = "while it flows" if re.search(r"woda ruszyła", since(), re.I) else "before the water"
                    for key in ROUND:
                        seconds = measure(session, capture, key, answers[key])
                        if seconds is None:
                            missed += 1
                        else:
                            results.setdefault((key, phase), []).append(seconds)
                        capture.quiet(QUIET)
                        if session.active_window() != window or re.search(r"koniec gry", since(), re.I):
                            break
                # The box with the result, if it is up, and on to the next game.
                for _ in range(20):
                    if session.active_window() == window:
                        break
                    session.xdotool("key", "Escape")
                    time.sleep(0.5)
                capture.quiet(1.0)
    except (Exception, Interrupted):
        return 1
    print(f"| Key | Phase | Presses | Median | 90th percentile |")
    print(f"|---|---|---:|---:|---:|")
    every = []
    for (key, phase), values in sorted(results.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        every += values
        values.sort()
        p90 = values[min(len(values) - 1, int(0.9 * len(values)))]
        print(f"| {key} | {phase} | {len(values)} | {statistics.median(values) * 1000:.0f} ms | {p90 * 1000:.0f} ms |")
    if every:
        every.sort()
        print(f"| all | both | {len(every)} | {statistics.median(every) * 1000:.0f} ms | "
              f"{every[min(len(every) - 1, int(0.9 * len(every)))] * 1000:.0f} ms |")
    print(f"unanswered within 5 s: {missed}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A blind player: plays boards nobody chose by ear, in brief speech, and
each game ends as the model of the same player says it will.

Usage: blind_player.py GAME MODEL [LEVEL:SEED ...] [--transcript LEVEL]

Starts the private desktop session of the tests (tests/xsession.py: Xvfb,
the buses, openbox, speech-dispatcher writing down what it is asked to say,
Orca in Polish) and, for each board, GAME --brief --level=LEVEL --seed=SEED.
The player knows nothing but what Orca says, and does nothing but press
keys (XTest, through xdotool), as a person who cannot see the screen:

- F2, then M: it hears where the source is and which way it opens, where
  the drain is and from which side it takes water, and where the obstacles
  are, and plans the shortest way from the one to the other around them;
- K: the five pieces of the queue;
- then it lays those five without waiting for a word, a key every 0.15 s:
  each piece where it fits the way (the first cell of the way it fits), or
  when it fits nowhere on the nearest free cell off the way, to be rid of
  it; it goes there with the fewest keys (the arrows, or L to where the
  pipeline ends, or O in front of the drain, and then the arrows), and
  Space lays it; then K again, and so on until the way is laid;
- then it listens to the water to the end, hears the result, and Return
  closes the box.

It hears honestly: what Orca says is heard an utterance after another at
WORDS_A_SECOND from the moment it is handed to speech, Orca's echo of a key
among them, and a key cuts short whatever was not yet heard, as it cuts
Orca's speech.  It waits for an answer until it has heard the whole of it,
and for nothing else.

This player is the one the model in bench/model plays (MODEL --predict,
kranolit_model): the same plan, the same keys at the same moments, the
answers heard as they are said.  The boards were drawn at random once, when
the test was written, with the outcome the model then predicted for each;
the test expects that outcome, won or lost, checks that the model predicts
it still, and that the player pressed the keys the model pressed.  A board
whose outcome would change were the player 1.5 s faster or slower, the
model says "close": such a board tells of the machine's timing rather than
of the game, and none was taken (see BOARDS).

Prints each game's transcript (the keys, and what Orca said with the time
since F2; only the level named by --transcript when given), then each
result beside the model's, and exits with 0 when every game went as
predicted, with every key answered by Orca in time (the game's log names
no keyEventError of Qt's), 1 otherwise.
"""
import collections
import os
import re
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import (Failure, Interrupted, Session, fail, orca_version, print_failure,  # noqa: E402
                      wait_for)

# (level, seed, outcome): drawn with Python's `secrets` on 2026-12-18, two
# a level after leaving out those the model called "close" (the seeds left
# out are listed beside each level), with what the model predicted then.
BOARDS = [
    (1, 371248831, "won"), (1, 1103352099, "won"),
    (2, 1464640583, "won"), (2, 2334978685, "won"),       # left out: 3029482855 (won, close)
    (3, 1212889812, "won"), (3, 579182228, "lost"),       # left out: 3541539771 (won, close)
]
WORDS_A_SECOND = 3.0
KEY_SECONDS = 0.15
ANSWER_TIMEOUT = 15.0
GAME_LIMIT = 240.0     # a won game at the first level lasts about three minutes
COLUMNS, ROWS = 14, 10

# The sides as the game names them briefly, and the way each one points.
SIDES = "LTRB"
STEP = {"L": (-1, 0), "T": (0, -1), "R": (1, 0), "B": (0, 1)}
OPPOSITE = {"L": "R", "R": "L", "T": "B", "B": "T"}
OUTLET = {"lewo": "L", "górę": "T", "prawo": "R", "dół": "B"}
INLET = {"lewej": "L", "góry": "T", "prawej": "R", "dołu": "B"}
PIECES = {
    "pozioma": frozenset("LR"), "pionowa": frozenset("TB"),
    "lewo góra": frozenset("LT"), "lewo dół": frozenset("LB"),
    "prawo góra": frozenset("RT"), "prawo dół": frozenset("RB"),
    "krzyżak": frozenset("LTRB"),
}
PIECE = "(?:" + "|".join(PIECES) + ")"
BOARD = re.compile(r"źródło (\d+), (\d+), w (\w+)\W+odpływ (\d+), (\d+), z (\w+)\W+"
                   r"(bez przeszkód|przeszkod[ay]((?:\W+\d+, \d+)+)\.)", re.I)
QUEUE = re.compile(rf"({PIECE}(?:, {PIECE}){{4}})\.", re.I)
RESULT = re.compile(r"koniec gry.*?zdobyte punkty (?:minus )?\d+", re.I)


def words(text):
    return len(text.split())


class Ear:
    """What the player has heard: Orca's utterances, each with the moment it
    was handed to speech (a thread listens all the time), the keys pressed,
    and the transcript of both."""

    def __init__(self, speech):
        self.speech = speech
        self.seen = speech.mark()
        self.heard = []          # (time, utterance)
        self.keys = []           # (time, key)
        self.transcript = []
        self.started = time.monotonic()
        self.lock = threading.Lock()
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def _listen(self):
        while not self.done.is_set():
            fresh = self.speech.utterances()[self.seen:]
            now = time.monotonic()
            with self.lock:
                self.seen += len(fresh)
                for utterance in fresh:
                    self.heard.append((now, utterance))
                    self.transcript.append(f"{now - self.started:7.2f}  {utterance}")
            time.sleep(0.005)

    def stop(self):
        self.done.set()
        self.thread.join()

    def restart_clock(self):
        with self.lock:
            self.started = time.monotonic()

    def mark(self):
        with self.lock:
            return len(self.heard)

    def said_since(self, since):
        with self.lock:
            return " | ".join(u for _, u in self.heard[since:])

    def key(self, session, key, at=None):
        """Presses `key` at the moment `at` (time.monotonic()), or now."""
        if at is not None:
            rest = at - time.monotonic()
            if rest > 0:
                time.sleep(rest)
        now = time.monotonic()
        with self.lock:
            self.keys.append((now, key))
            self.transcript.append(f"{now - self.started:7.2f}  [{key}]")
        session.xdotool("key", key)
        return now

    def heard_at(self, index, upto=None):
        """When the utterance `index` of `heard` has been heard (its first
        `upto` words only, when given): the utterances handed since the last
        key before it are heard one after another, each from when it was
        handed or when the one before it ended, whichever is later."""
        with self.lock:
            told = self.heard[index][0]
            cut = max([k for k, _ in self.keys if k <= told], default=self.started)
            free = cut
            for at, utterance in self.heard[:index + 1]:
                if at < cut:
                    continue
                start = max(at, free)
                count = words(utterance)
                if at == told and utterance is self.heard[index][1] and upto is not None:
                    count = upto
                free = start + count / WORDS_A_SECOND
            return free

    def answer(self, pattern, since, timeout=ANSWER_TIMEOUT):
        """The match of `pattern` in what was said after `since` (an index
        into `heard`; Orca says a message a sentence at a time, so the
        utterances are searched joined by " | "), once the player has heard
        it to the match's end.  None after `timeout` seconds."""
        limit = time.monotonic() + timeout
        found = None
        while time.monotonic() < limit:
            with self.lock:
                heard = self.heard[since:]
            joined = " | ".join(u for _, u in heard)
            match = pattern.search(joined)
            if match and found and match.group(0) == found.group(0):
                break  # nothing of the answer came in the last moment
            found = match
            time.sleep(0.1 if match else 0.01)
        else:
            return None
        # The utterance the match ends in, and its words up to the end.
        end = found.end()
        offset = 0
        for i, (_, utterance) in enumerate(heard):
            if offset + len(utterance) >= end:
                upto = words(utterance[:end - offset])
                rest = self.heard_at(since + i, upto) - time.monotonic()
                if rest > 0:
                    time.sleep(rest)
                return found
            offset += len(utterance) + 3
        return found

    def ended(self, since):
        return bool(re.search(r"koniec gry", self.said_since(since), re.I))


def place(column, row):
    return int(column) - 1, int(row) - 1


def free_cell(cell, blocked):
    return 0 <= cell[0] < COLUMNS and 0 <= cell[1] < ROWS and cell not in blocked


def plan(first, last, out_of_last, blocked):
    """The shortest way of free cells from `first` to `last`, a breadth-first
    search trying the neighbours left, up, right, down: a list of (cell, the
    openings it needs), the first cell entered from `first`'s side `entry`
    (the caller adds it), the last one left through `out_of_last`."""
    if not free_cell(last, blocked):
        return None
    parent = {first: first}
    frontier = collections.deque([first])
    while frontier and last not in parent:
        cell = frontier.popleft()
        for side in SIDES:
            nxt = (cell[0] + STEP[side][0], cell[1] + STEP[side][1])
            if not free_cell(nxt, blocked) or nxt in parent:
                continue
            parent[nxt] = cell
            frontier.append(nxt)
    if last not in parent:
        return None
    cells = [last]
    while cells[-1] != first:
        cells.append(parent[cells[-1]])
    cells.reverse()
    return cells


def fits(piece, need):
    """Whether a piece carries the water the way a cell of the plan needs:
    a cross passes it straight on."""
    openings = PIECES[piece]
    return openings == need or (len(openings) == 4 and need in (frozenset("LR"), frozenset("TB")))


def arrows(start, target):
    """The arrows from one cell to another, across first, then up or down."""
    dx, dy = target[0] - start[0], target[1] - start[1]
    return ["Right" if dx > 0 else "Left"] * abs(dx) + ["Down" if dy > 0 else "Up"] * abs(dy)


def distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1])


def play(session, ear, level):
    """One game by ear; returns the result as Orca said it."""
    game_start = ear.mark()
    ear.restart_clock()
    start = ear.key(session, "F2")
    since = ear.mark()
    ear.key(session, "m", start + KEY_SECONDS)
    board = ear.answer(BOARD, since)
    if not board:
        fail(f"M did not say the board: {ear.said_since(since)}")
    source, outlet = place(*board.group(1, 2)), OUTLET[board.group(3).lower()]
    drain, inlet = place(*board.group(4, 5)), INLET[board.group(6).lower()]
    obstacles = {place(c, r) for c, r in re.findall(r"(\d+), (\d+)", board.group(8) or "")}
    blocked = obstacles | {source, drain}
    first = (source[0] + STEP[outlet][0], source[1] + STEP[outlet][1])
    last = (drain[0] + STEP[inlet][0], drain[1] + STEP[inlet][1])
    cells = plan(first, last, OPPOSITE[inlet], blocked)
    if not cells:
        fail("no way from the source to the drain")
    # The openings each cell of the way needs: in by the side it is
    # entered from, out towards the next.
    way, entry = [], OPPOSITE[outlet]
    for i, cell in enumerate(cells):
        if i + 1 < len(cells):
            step = (cells[i + 1][0] - cell[0], cells[i + 1][1] - cell[1])
            out = next(side for side, d in STEP.items() if d == step)
        else:
            out = OPPOSITE[inlet]
        way.append((cell, frozenset((entry, out))))
        entry = OPPOSITE[out]
    clock = time.monotonic()  # the board heard
    ear.transcript.append("        (the way: " + " ".join(f"{c + 1},{r + 1}" for c, r in cells) + ")")
    on_way = set(cells)
    taken = set(blocked)       # obstacles, the source, the drain, what was laid
    laid = set()
    cursor = None
    queue = []
    deadline = time.monotonic() + GAME_LIMIT
    while len(laid) < len(way) and time.monotonic() < deadline:
        if ear.ended(game_start):
            break
        if not queue:
            since = ear.mark()
            clock = ear.key(session, "k", clock + KEY_SECONDS)
            heard = ear.answer(QUEUE, since)
            if not heard:
                if ear.ended(game_start):
                    break
                fail(f"K did not say the queue: {ear.said_since(since)}")
            queue = [p.strip().lower() for p in heard.group(1).split(",")]
            clock = time.monotonic()
            if ear.ended(game_start):
                break
        piece = queue[0]
        fit = next((cell for cell, need in way if cell not in laid and fits(piece, need)), None)
        if fit is not None:
            target = fit
        else:
            near = cursor or first
            spare = [(c, r) for c in range(COLUMNS) for r in range(ROWS)
                     if (c, r) not in on_way and (c, r) not in taken]
            if not spare:
                break
            target = min(spare, key=lambda cell: (distance(near, cell), cell))
        # The fewest keys there, the first of equals: the arrows (the first
        # arrow of a game shows the cursor in front of the source), L to the
        # pipeline's loose end, O in front of the drain; then Space.
        if cursor is not None:
            keys = arrows(cursor, target)
        else:
            shown = (min(max(first[0], 0), COLUMNS - 1), min(max(first[1], 0), ROWS - 1))
            keys = arrows(shown, target)
            keys = [keys[0] if keys else "Right"] + keys
        loose_end = next((cell for cell, _ in way if cell not in laid), None)
        for jump, cell in (("l", loose_end), ("o", last)):
            if cell is not None:
                other = [jump] + arrows(cell, target)
                if len(other) < len(keys):
                    keys = other
        for key in keys + ["space"]:
            if ear.ended(game_start):
                break
            clock = ear.key(session, key, clock + KEY_SECONDS)
        else:
            cursor = target
            taken.add(target)
            if fit is not None:
                laid.add(target)
            queue.pop(0)
            continue
        break
    result = ear.answer(RESULT, game_start, timeout=GAME_LIMIT)
    if not result:
        fail("the game's end was not said")
    ear.key(session, "Return")
    time.sleep(1.0)
    return result.group(0)


def predicted(model, level, seed, orca):
    """What the model says of the board: (outcome, clear, keys)."""
    done = subprocess.run([model, "--predict", str(seed), str(level), "--orca", str(orca)],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        fail(f"the model failed: {done.stderr.strip()}")
    lines = done.stdout.splitlines()
    outcome, clear = lines[0].split()
    keys = [(float(line.split()[0]), line.split()[1]) for line in lines[1:]]
    return outcome, clear == "clear", keys


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    game_path = os.path.abspath(args.pop(0))
    model = os.path.abspath(args.pop(0))
    shown = None
    if "--transcript" in args:
        i = args.index("--transcript")
        shown = {int(args[i + 1])}
        del args[i:i + 2]
    boards = [(level, seed, outcome) for level, seed, outcome in BOARDS]
    if args:
        boards = [(int(a.split(":")[0]), int(a.split(":")[1]), None) for a in args]
    orca = orca_version()
    outcomes = []
    playing = []   # the game being played: (level, seed, Ear)

    def show(level, seed, ear, cut_short=False):
        if shown is None or level in shown:
            print(f"== level {level}, seed {seed}: the game by ear" + (" (cut short) ==" if cut_short else " =="))
            print("\n".join(ear.transcript))

    def cut_short(error):
        for level, seed, ear in playing:
            ear.stop()
            show(level, seed, ear, cut_short=True)
        print_failure(error)

    ended = None
    good = True
    try:
        with Session(prefix="kranolit-blind-", time_limit=120 + 300 * len(boards)) as session:
            session.on_failure.append(cut_short)
            capture = session.speaking_desktop()
            for level, seed, expected in boards:
                model_outcome, clear, model_keys = predicted(model, level, seed, orca)
                game = session.game(game_path, "--brief", f"--seed={seed}", f"--level={level}",
                                    accessibility=True, name=f"game-{level}-{seed}")
                window = session.game_window(game)
                session.xdotool("windowactivate", "--sync", window, check=False)
                wait_for("the game's window to have the keyboard", lambda: session.active_window() == window)
                capture.quiet(1.5)
                ear = Ear(capture)
                playing.append((level, seed, ear))
                try:
                    said = play(session, ear, level)
                except Failure as failure:
                    said = f"failed: {failure}"
                finally:
                    ear.stop()
                playing.clear()
                show(level, seed, ear)
                real = "won" if re.search(r"wygrana", said, re.I) else \
                    "lost" if re.match(r"koniec gry", said, re.I) else "failed"
                # The keys the player pressed after F2, beside the model's,
                # as far as both went.
                start = ear.keys[0][0]
                pressed = [(at - start, key) for at, key in ear.keys[1:] if key != "Return"]
                common = min(len(pressed), len(model_keys))
                apart = next((i for i in range(common) if pressed[i][1] != model_keys[i][1]), None)
                late = max((pressed[i][0] - model_keys[i][0] for i in range(common)), default=0.0)
                notes = []
                if expected is not None and expected != model_outcome:
                    notes.append(f"the model now predicts {model_outcome}, it predicted {expected}")
                if real != model_outcome:
                    notes.append(f"the game was {real}, the model predicts {model_outcome}")
                if apart is not None:
                    notes.append(f"key {apart + 1} was {pressed[apart][1]}, the model's {model_keys[apart][1]}")
                if not clear:
                    notes.append("the model calls this board close")
                # A key a quick player taps reaches Orca and comes back
                # to the game in time: Qt names a reply that did not.
                session.stop(game)
                if "keyEventError" in session.log_text(f"game-{level}-{seed}"):
                    notes.append("the game's log names a key event Orca did not answer (keyEventError)")
                outcomes.append((level, seed, said, model_outcome, late, notes))
                if notes:
                    good = False
                    session.dump_all()
                capture.quiet(1.0)
    except (Exception, Interrupted) as error:
        ended = error
        good = False
    for level, seed, said, model_outcome, late, notes in outcomes:
        print(f"level {level}, seed {seed}: {said} (model: {model_outcome}; keys at most {late:+.2f} s "
              f"after the model's)" + ("".join(f"\n  FAIL: {n}" for n in notes)))
    if ended is not None:
        print(f"FAIL: {ended}" if isinstance(ended, (Failure, Interrupted)) else f"FAIL: {ended!r}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())

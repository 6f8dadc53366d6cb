#!/usr/bin/env python3
"""A blind player: wins a seeded game at each level by ear.

Usage: blind_player.py GAME [LEVEL:SEED ...] [--transcript LEVEL]

Starts the private desktop session of the tests (tests/xsession.py: Xvfb,
the buses, openbox, speech-dispatcher writing down what it is asked to say,
Orca 43 in Polish) and, for each level, GAME --level=LEVEL --seed=SEED.
The player knows nothing but what Orca says, and does nothing but press
keys (XTest, through xdotool), as a person who cannot see the screen:

- F2, then M: from what is said it learns where the source is and which way
  it opens, where the drain is and from which side it takes water, and where
  the obstacles are, and plans the way from the one to the other around
  them with the fewest turns;
- K: the piece it holds;
- then piece after piece: L when the piece fits the pipeline's loose end,
  otherwise the arrows to the first cell of the way it fits, or, when it
  fits none, to the nearest free cell off the way, to get rid of it; Space,
  and what the lay says names the next piece;
- once the way is laid it listens to the water to the end, hears the whole
  result, and Return closes the box.

A person needs time to hear: before its next key the player waits until
the words of the answer up to what it needs have been said, at about three
words a second from the moment the answer was handed to speech.  What
follows, and what Orca was saying before, a key cuts short, as it does
Orca's speech.  The player counts its arrows as a person does and presses
Space without waiting for the cell's name, but the place Orca says is
checked all the same.  It never reads the screen or the accessibility tree.

Prints each game's transcript (the keys, and what Orca said with the time
since the game started; only the level named by --transcript when given),
then each result, and exits with 0 when every game was won, 1 otherwise:
after each game lost it prints the session's logs as they stand and goes on
to the next level; should the run itself fail (the desktop, a game's
window, its time limit), it prints the game in play as far as it went, what
failed and the logs, then the results of the games before.
"""
import collections
import os
import re
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import Failure, Interrupted, Session, fail, print_failure, wait_for  # noqa: E402

# Level -> seed: boards whose ways a person who hears this fast can lay in
# time, one of them with a queue that forces pieces off the way.
GAMES = {1: 213, 2: 5, 3: 296}
WORDS_A_SECOND = 3.0
ANSWER_TIMEOUT = 10.0
GAME_LIMIT = 200.0     # a game at the first level lasts about two minutes
COLUMNS, ROWS = 14, 10
LEVEL_WORDS = {1: "początkujący", 2: "średniozaawansowany", 3: "ekspert"}

# The sides, as the game names them, and the way each one points.
STEP = {"L": (-1, 0), "T": (0, -1), "R": (1, 0), "B": (0, 1)}
OPPOSITE = {"L": "R", "R": "L", "T": "B", "B": "T"}
OUTLET = {"lewo": "L", "górę": "T", "prawo": "R", "dół": "B"}
INLET = {"lewej": "L", "góry": "T", "prawej": "R", "dołu": "B"}
PIECES = {
    "rura pozioma": frozenset("LR"), "rura pionowa": frozenset("TB"),
    "kolano lewo góra": frozenset("LT"), "kolano lewo dół": frozenset("LB"),
    "kolano prawo góra": frozenset("RT"), "kolano prawo dół": frozenset("RB"),
    "krzyżak": frozenset("LTRB"),
}
PIECE = "(" + "|".join(PIECES) + ")"
ARROW = {(-1, 0): "Left", (1, 0): "Right", (0, -1): "Up", (0, 1): "Down"}


def fits(piece, need):
    """Whether a piece carries the water the way a cell of the plan needs:
    a cross passes it straight on."""
    openings = PIECES[piece]
    return openings == need or (len(openings) == 4 and need in (frozenset("LR"), frozenset("TB")))


class Ear:
    """What the player has heard: Orca's utterances, each with the moment it
    was handed to speech (a thread listens all the time), and the
    transcript of keys and words."""

    def __init__(self, speech):
        self.speech = speech
        self.seen = speech.mark()
        self.heard = []          # (time, utterance)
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
            time.sleep(0.01)

    def stop(self):
        self.done.set()
        self.thread.join()

    def since(self, since):
        with self.lock:
            return self.heard[since:]

    def mark(self):
        with self.lock:
            return len(self.heard)

    def key(self, session, key):
        with self.lock:
            self.transcript.append(f"{time.monotonic() - self.started:7.2f}  [{key}]")
        session.xdotool("key", key)

    def wait(self, pattern, since, timeout=ANSWER_TIMEOUT, hear=True):
        """The first match of `pattern` in what was heard after `since` (an
        index into `heard`; Orca says a message a sentence at a time, so the
        utterances are searched joined by " | "), once a person has heard
        it (when `hear`): its utterance's words up to the match's end, at
        WORDS_A_SECOND from the moment that utterance was handed to speech;
        what Orca was saying before, and what follows the match, a person
        need not wait for: a key cuts Orca's speech short.  None after
        `timeout` seconds."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            heard = self.since(since)
            joined = " | ".join(u for _, u in heard)
            found = re.search(pattern, joined, re.I)
            if found:
                # From the start of the utterance the answer begins in:
                # a key cuts short what Orca was saying before.
                first = joined.rfind(" | ", 0, found.start() + 1)
                first = 0 if first < 0 else first + 3
                words = len([w for w in joined[first:found.end()].split() if w != "|"])
                told = heard[joined[:first].count(" | ")][0] if first else heard[0][0]
                rest = told + words / WORDS_A_SECOND - time.monotonic()
                if hear and rest > 0:
                    time.sleep(rest)
                return found
            time.sleep(0.01)
        return None

    def ask(self, session, key, pattern, timeout=ANSWER_TIMEOUT, hear=True):
        since = self.mark()
        self.key(session, key)
        return self.wait(pattern, since, timeout, hear)

    def said_since(self, since):
        return " | ".join(u for _, u in self.since(since))


def place(text):
    return int(text[0]) - 1, int(text[1]) - 1


def plan(source, outlet, drain, inlet, blocked):
    """The way from the cell the source pours into to the cell in front of
    the drain's inlet, around what is blocked: a list of (cell, the
    openings it needs).  The fewest turns among the shortest ways, so that
    more of the way takes straight pieces, which a cross fits too."""
    first = (source[0] + STEP[outlet][0], source[1] + STEP[outlet][1])
    last = (drain[0] + STEP[inlet][0], drain[1] + STEP[inlet][1])
    out_of_last = OPPOSITE[inlet]

    def free(cell):
        return 0 <= cell[0] < COLUMNS and 0 <= cell[1] < ROWS and cell not in blocked

    if not free(first) or not free(last):
        return None
    # States are (cell, the side the water comes in by); cost (cells, turns).
    start = (first, OPPOSITE[outlet])
    best = {start: (1, 0)}
    back = {start: None}
    frontier = collections.deque([start])
    order = []
    while frontier:
        state = frontier.popleft()
        order.append(state)
        cell, entry = state
        cells, turns = best[state]
        for side, (dx, dy) in STEP.items():
            if side == entry:
                continue
            nxt = (cell[0] + dx, cell[1] + dy)
            if not free(nxt):
                continue
            cost = (cells + 1, turns + (side != OPPOSITE[entry]))
            key = (nxt, OPPOSITE[side])
            if key not in best or cost < best[key]:
                best[key] = cost
                back[key] = (state, side)
                frontier.append(key)
    ends = [s for s in best if s[0] == last and s[1] != out_of_last]
    if not ends:
        return None
    end = min(ends, key=lambda s: best[s])
    way = []
    state, exit_side = end, out_of_last
    while state is not None:
        cell, entry = state
        way.append((cell, frozenset((entry, exit_side))))
        previous = back[state]
        if previous is None:
            break
        state, exit_side = previous
    way.reverse()
    # A way that crosses itself cannot be laid with one piece a cell.
    cells = [c for c, _ in way]
    return way if len(set(cells)) == len(cells) else None


def play(session, ear, level):
    """One game by ear; returns the result as Orca said it."""
    game_start = since = ear.mark()
    if not ear.ask(session, "F2", rf"nowa gra,? poziom {LEVEL_WORDS[level]}", hear=False):
        fail(f"F2 did not start a game: {ear.said_since(since)}")
    since = ear.mark()
    board = ear.ask(session, "m", r"źródło kolumna (\d+),? wiersz (\d+),? wylot w (\w+)\W+"
                                  r"odpływ kolumna (\d+),? wiersz (\d+),? wlot z (\w+)\W+"
                                  r"(brak przeszkód|(\d+) przeszk)")
    if not board:
        fail(f"M did not say the board: {ear.said_since(since)}")
    source, outlet = place(board.group(1, 2)), OUTLET[board.group(3)]
    drain, inlet = place(board.group(4, 5)), INLET[board.group(6)]
    count = int(board.group(8) or 0)
    places = r"\W+".join([r"kolumna (\d+),? wiersz (\d+)"] * count)
    listed = ear.wait(r"przeszk\w*\W+" + places, since) if count else None
    if count and not listed:
        fail(f"M did not say the {count} obstacles: {ear.said_since(since)}")
    obstacles = {place(listed.group(2 * i + 1, 2 * i + 2)) for i in range(count)}
    way = plan(source, outlet, drain, inlet, obstacles | {source, drain})
    if not way:
        fail("no way from the source to the drain")
    ear.transcript.append("        (the way: " + " ".join(f"{c + 1},{r + 1}" for (c, r), _ in way) + ")")
    on_way = {cell for cell, _ in way}
    # Free cells off the way, to get rid of the pieces that fit nowhere on
    # it: a new one each time (covering a piece costs points and words).
    spare = {(c, r) for r in range(ROWS) for c in range(COLUMNS)} - on_way - obstacles - {source, drain}

    head = ear.ask(session, "k", rf"następny {PIECE}")
    if not head:
        fail("K did not say the queue")
    piece = head.group(1).lower()
    cursor = None
    laid = set()
    deadline = time.monotonic() + GAME_LIMIT
    while time.monotonic() < deadline and len(laid) < len(way):
        said = ear.said_since(game_start)
        if re.search(r"koniec gry", said, re.I):
            break
        wet = {place(m) for m in re.findall(r"woda w kolumnie (\d+),? wierszu (\d+)", said, re.I)}
        targets = [cell for cell, need in way if cell not in laid and cell not in wet and fits(piece, need)]
        nearest = cursor or way[0][0]
        dump = min(spare, key=lambda cell: (abs(cell[0] - nearest[0]) + abs(cell[1] - nearest[1]), cell))
        target = targets[0] if targets else dump
        loose_end = next(cell for cell, _ in way if cell not in laid)
        # To the pipeline's loose end with L, elsewhere with the arrows;
        # then the cursor's place is heard (or where it is, on a miss).
        since = ear.mark()
        if target == loose_end or cursor is None:
            keys = ["l"]
        else:
            dx, dy = target[0] - cursor[0], target[1] - cursor[1]
            keys = [ARROW[(1 if dx > 0 else -1, 0)]] * abs(dx) + [ARROW[(0, 1 if dy > 0 else -1)]] * abs(dy)
        for key in keys:
            ear.key(session, key)
        if keys:
            # The player counts its keys, and Space cuts the cell's name
            # short; the place said is checked all the same.
            heard = ear.wait(rf"kolumna {target[0] + 1},? wiersz {target[1] + 1}\b", since, hear=False)
            if not heard:
                places = re.findall(r"kolumna (\d+),? wiersz (\d+)", ear.said_since(since), re.I)
                if not places and not re.search(r"koniec gry", ear.said_since(game_start), re.I):
                    fail(f"{' '.join(keys)} said no place")
                cursor = place(places[-1]) if places else cursor
                continue
        cursor = target
        lay = ear.ask(session, "space", rf"(leży {PIECE}.*?następny {PIECE})|nie można położyć|koniec gry")
        if not lay:
            fail("Space said nothing")
        if lay.group(1):
            if target == dump:
                spare.discard(dump)
            else:
                laid.add(target)
            piece = lay.group(3).lower()
    # All laid: the player listens to the water to the end.
    result = ear.wait(r"koniec gry.*?zdobyte punkty -?\d+", game_start, timeout=GAME_LIMIT)
    if not result:
        fail("the game's end was not said")
    ear.key(session, "Return")
    time.sleep(1.0)
    return result.group(0)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    game_path = os.path.abspath(args.pop(0))
    shown = None
    if "--transcript" in args:
        i = args.index("--transcript")
        shown = {int(args[i + 1])}
        del args[i:i + 2]
    games = dict(GAMES)
    if args:
        games = {int(a.split(":")[0]): int(a.split(":")[1]) for a in args}
    outcomes = {}
    playing = []   # the game being played: (level, seed, Ear)

    def show(level, seed, ear, cut_short=False):
        if shown is None or level in shown:
            print(f"== level {level}, seed {seed}: the game by ear" + (" (cut short) ==" if cut_short else " =="))
            print("\n".join(ear.transcript))

    def cut_short(error):
        """The game in play when the run failed, as far as it went, and what
        failed."""
        for level, seed, ear in playing:
            ear.stop()
            show(level, seed, ear, cut_short=True)
        print_failure(error)

    ended = None
    try:
        with Session(prefix="kranolit-blind-", time_limit=120 + 240 * len(games)) as session:
            session.on_failure.append(cut_short)
            capture = session.speaking_desktop()
            for level, seed in games.items():
                game = session.game(game_path, f"--seed={seed}", f"--level={level}", accessibility=True,
                                    name=f"game-{level}")
                window = session.game_window(game)
                session.xdotool("windowactivate", "--sync", window, check=False)
                wait_for("the game's window to have the keyboard", lambda: session.active_window() == window)
                capture.quiet(1.5)
                ear = Ear(capture)
                playing.append((level, seed, ear))
                try:
                    outcomes[level] = play(session, ear, level)
                except Failure as failure:
                    outcomes[level] = f"failed: {failure}"
                finally:
                    ear.stop()
                playing.clear()
                show(level, seed, ear)
                # A game lost: the logs as they stand at its end, and on
                # to the next level.
                if not re.search(r"wygrana", outcomes[level], re.I):
                    session.dump_all()
                session.stop(game)
                capture.quiet(1.0)
    except (Exception, Interrupted) as error:
        ended = error
    won = ended is None
    for level, said in outcomes.items():
        print(f"level {level}, seed {games[level]}: {said}")
        won &= bool(re.search(r"wygrana", said, re.I))
    if ended is not None:
        print(f"FAIL: {ended}" if isinstance(ended, (Failure, Interrupted)) else f"FAIL: {ended!r}")
    return 0 if won else 1


if __name__ == "__main__":
    sys.exit(main())

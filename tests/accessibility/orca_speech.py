#!/usr/bin/env python3
"""Plays one game by ear, with the real screen reader: what Orca says.

Usage: orca_speech.py GAME [--explore]

Starts a private desktop session (tests/xsession.py: Xvfb, D-Bus, the
accessibility bus with toolkit-accessibility on, openbox), then
speech-dispatcher with one output module of the tests' own
(speech_capture.py) that writes down every utterance it is asked to say
instead of saying it, then Orca (43 on Debian 12, 48 on Debian 13) in
Polish (pl_PL.UTF-8) on it, then, once Orca has said that it is on and has
then been quiet, GAME --seed=16 on the xcb platform with Qt's accessibility
bridge on.  It plays a game with real key presses (XTest, through xdotool),
as a blind player would: after each key it waits until Orca has said what
is expected (SAYS below, matched without regard to case), then until Orca
has been quiet for a moment, and keeps everything said as the transcript.

The game (on the seeded board the source is at column 13, row 2, its outlet
to the right; the drain at column 5, row 9, open to the left; obstacles at
column 14, rows 7 and 8): before the first game an arrow and Space say that
no game runs and F2 starts one.  F2; M says the board at a glance (the exact
places), R where the pipeline ends with nothing laid; the first arrow shows
the cursor in front of the outlet (one cell and its place is said); Right at
the board's edge; Left onto the source, where Space is refused; back, and
Space lays the queue's head there (the piece and the next one are said); R
now says the pipeline's one piece and where it leaks; O takes the cursor in
front of the drain and L to the pipeline's end (pressed again there, L says
the cell as news), where a second piece goes;
Up; F3 (paused, and F3 resumes); while paused Space says so and the arrows
read the board, also held (the cell where they stop), and a held K answers
once; K, W and P (queue, water, score) with the pause before them;
F10, the menus' items without read-aloud punctuation, Escape; F1 opens the
rules, Orca's say-all reads them to their end (started once more when
Orca stops it after a line), Escape closes them and the
pause is said again with the cursor's cell; F3 again.  With
the cursor in front of the source it hears the water start and enter the
cursor's cell (once); then covers the piece below with the next (what
covering cost is said), hears a lay on the water refused and the water
enter the next cell; then it holds an arrow down until the box with the
result is up, lets it go, and hears the whole result (where the water
leaked, the score).  Return closes the box; after the end Space says F2
starts a new game, an arrow reads the last board, P says the result again.
A second game: the window minimized and restored five times, each resume
heard with the cursor's cell.  Then it opens the About box from the "Pomoc" menu, hears the program's
name, version and address, and closes it with Escape.  An arrow must say
one cell, not a row; nothing said may hold "dwukropek", "średnik",
"wielokropek", a slash, or "minus" between words (but the rules' own text,
read as written); the game prints no warning of the rules' text, nor of the
accessibility bridge while a key is held.

The transcript (key -> what was said, with the time since the game
started) is printed at the end of every run.  On a failure the test says
which expectation failed, prints the transcript so far, the state of its
processes and the X server's, the buses', openbox's, speech-dispatcher's,
Orca's (and the end of Orca's debug log) and the game's output, and exits
with status 1.  Every process it started is ended and its temporary
directory removed, whatever happens; it stops itself with the logs before
the test driver's time-out.

--explore keeps going after an expectation that was not met (a key's step
waits 8 s at most then), to see all of what is said; it still exits with 1.

Needs xvfb, x11-utils, dbus, at-spi2-core, dconf-gsettings-backend,
libglib2.0-bin, openbox, xdotool, orca, speech-dispatcher and locales (for
pl_PL.UTF-8, made with localedef when the system has no such locale).
"""
import os
import re
import subprocess
import sys
import time

# The shared session, from beside this file; no byte code left in the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import Failure, Interrupted, Session, fail, news, print_failure, wait_for  # noqa: E402

SEED = 16
STEP_TIMEOUT = 20.0   # for what a key makes Orca say
QUIET = 0.8           # a step's speech has ended once nothing new was said for this long ...
QUIET_MAX = 8.0       # ... or after this long at most
TIME_LIMIT = 560      # the whole run; the test driver gives 600 s
RESTORES = 5          # times the window is minimized and restored

# The names of the pieces the queue holds.
PIECE = r"(?:rura pozioma|rura pionowa|kolano (?:lewo|prawo) (?:góra|dół)|krzyżak)"
# A cell's place, said after its name.
def PLACE(column, row):
    return rf"kolumna {column},? wiersz {row}\b"

# What Orca must say: regular expressions, searched without regard to case in
# the step's utterances joined by " | ".  Named groups are read back.
SAYS = {
    "window": [r"\bkranolit\b"],
    "new game": [news(r"nowa gra,? poziom początkujący"), r"woda ruszy za 25 sekund"],
    "empty cell": [r"puste pole"],
    "edge": [news(r"krawędź planszy")],
    "laid": [news(rf"leży (?P<laid>{PIECE})\W+następny (?P<next>{PIECE})")],
    "laid over a piece": [news(rf"leży (?P<laid>{PIECE})\W+zakrycie kosztowało 100 punktów"
                          rf"\W+masz (?P<score>\d+)\W+następny (?P<next>{PIECE})")],
    "source cell": [r"źródło,? wylot w prawo"],
    "refused on the source": [news(r"nie można położyć,? tu jest źródło")],
    "refused on water": [news(r"nie można położyć,? w tym elemencie jest woda")],
    "paused": [news(r"gra wstrzymana\W+naciśnij f3,? aby wznowić")],
    "no game": [news(r"gra nie trwa\W+naciśnij f2,? aby zacząć nową grę")],
    "resumed": [news(r"gra wznowiona")],
    "queue": [rf"następny (?P<head>{PIECE}),? potem {PIECE}"],
    "paused first": [news(r"gra wstrzymana\W+(?!naciśnij)")],
    "water countdown": [r"woda ruszy za (?P<seconds>\d+) sekund"],
    "score": [r"punkty (?P<score>\d+),? poziom początkujący"],
    "game menu": [r"(?<!nowa )\bgra\b"],   # the menu's title
    "level menu": [r"\bpoziom\b"],
    "help menu": [r"\bpomoc\b"],
    "about item": [r"o programie"],
    "water started": [news(r"woda ruszyła ze źródła")],
    "water under the cursor": [news(rf"woda w kolumnie 14,? wierszu 2,? pod kursorem,? (?P<piece>{PIECE})\W+"
                                    rf"punkty (?P<score>\d+)")],
    # The next cell, told by its place, or as under the cursor if the
    # cursor has not left it yet.
    "water in the next cell": [news(rf"woda w kolumnie 14,? wierszu 3,? (?:pod kursorem,? )?"
                               rf"(?P<piece>{PIECE})\W+punkty (?P<score>\d+)")],
    "game over": [r"koniec gry,? (?P<result>woda wyciekła|wygrana)\b"],
    # The whole result: where the water leaked, and the score.
    "whole result": [r"koniec gry,? woda wyciekła na pole kolumna 14,? wiersz 4,? od góry\W+"
                     r"zdobyte punkty (?P<score>\d+)"],
    "board at a glance": [news(r"źródło kolumna 13,? wiersz 2,? wylot w prawo\W+"
                          r"odpływ kolumna 5,? wiersz 9,? wlot z lewej\W+2 przeszkody\W+"
                          r"kolumna 14,? wiersz 7\W+kolumna 14,? wiersz 8\b")],
    "pipeline's end before a lay": [news(r"rurociąg nie ma jeszcze elementów\W+woda wypłynie na pole "
                                    r"kolumna 14,? wiersz 2,? od lewej,? puste pole")],
    "pipeline's end after a lay": [news(r"rurociąg ma 1 element\W+woda wypłynie na pole "
                                   r"kolumna 14,? wiersz 3,? od góry,? puste pole")],
    "pause item": [r"wstrzymaj lub wznów grę"],
    "rules window": [r"zasady gry"],
    # The rules' last line.
    "rules to their end": [r"zamieniać można tylko te elementy,? przez które nie przepłynęła jeszcze woda"],
    "about box": [r"\bkranolit\b"],   # and the version and the address, read from the program
}
# A menu is entered by its title; Down then reads its first item.
SAYS.update({
    "new game item": [r"nowa gra"],
    "beginner item": [r"początkujący"],
    "rules item": [r"zasady gry"],
})
# What a step must not say.
NOT_SAID = {
    "level menu": [r"plansza"],
    "pause item": [r"slesz|ukośnik|/"],
    "about item": [r"wielokropek"],
}
# What nothing may say, but the rules' own text, which is read as written.
NEVER = [r"dwukropek", r"średnik", r"wielokropek", r"\bslesz\b", r"[^\W\d_]\s+minus\s+[^\W\d_]"]
# An arrow speaks one cell: at most this many utterances, "puste pole" at most twice.
ARROW_UTTERANCES = 3


def literal(name):
    """A piece's name as heard, as a pattern; any piece's when it was not
    heard (with --explore)."""
    return re.escape(name) if name else PIECE


class Player:
    """Presses keys and listens, keeping the transcript."""

    def __init__(self, session, speech, game, explore):
        self.session, self.speech, self.game, self.explore = session, speech, game, explore
        self.transcript = []  # (seconds since the start, what was done, [utterances])
        self.missed = []
        self.t0 = time.monotonic()
        self.heard_from = 0   # utterances before this one are in the transcript
        self.as_written = []  # (first, end) of the utterances read as written
        self.warnings = []    # (step, a warning the game printed during it)
        self.log_seen = 0

    def print_transcript(self, title="transcript"):
        print(f"===== {title}: key -> what Orca said =====")
        for at, done, said in self.transcript:
            print(f"[{at:6.1f} s] {done}")
            for u in said:
                print(f"             -> {u}")
            if not said:
                print("             -> (nothing)")
        rest = self.speech.since(self.heard_from)
        if rest:
            print("[ after ] (said after the last step)")
            for u in rest:
                print(f"             -> {u}")
        print("===== end of the transcript =====")

    def alive(self):
        if self.game.poll() is not None:
            fail(f"the game ended with status {self.game.returncode}")

    def press(self, key):
        self.alive()
        self.session.xdotool("key", key)

    def step(self, done, key=None, says=(), extra=(), not_said=(), timeout=STEP_TIMEOUT, most=None,
             quiet=QUIET, mark=None, act=None, as_written=False, held=False):
        """Presses `key` (or does `act`), if any, waits for all the patterns
        of SAYS[`says`] (a name, or names) and `extra` in what is said from
        then on (or from `mark`), then for a quiet moment; checks what was
        said (but NEVER, when what is read is `as_written`, a text of the
        program's that is not the game's words) and what the game printed
        (no warning of the rules' text; and, when a key was `held`, none of
        the accessibility bridge either), and returns the named groups of
        the matches."""
        now = self.speech.mark()
        if now > self.heard_from and (mark is None or mark > self.heard_from):
            # Said between the steps: kept in the transcript all the same.
            self.transcript.append((time.monotonic() - self.t0, "(between the steps)",
                                    self.speech.since(self.heard_from)[:now - self.heard_from]))
            self.heard_from = now
        mark = now if mark is None else mark
        started = time.monotonic() - self.t0
        if key:
            self.press(key)
        if act:
            self.alive()
            act()
        names = [says] if isinstance(says, str) else list(says)
        patterns = [p for n in names for p in SAYS[n]] + list(extra)
        forbidden = [p for n in names for p in NOT_SAID.get(n, [])] + list(not_said)
        text = lambda: " | ".join(self.speech.since(mark))
        missing = lambda: [p for p in patterns if not re.search(p, text(), re.I)]
        problem = None
        try:
            wait_for(lambda: f"Orca to say {missing()} after {done}",
                     lambda: self.alive() or not missing(), timeout=min(timeout, 8) if self.explore and key else timeout)
        except Failure as error:
            problem = str(error)
        if problem is None:
            self.speech.quiet(quiet)
        # What the game printed meanwhile: no warning of the rules' text,
        # nor of the bridge given a change of text it cannot take, and
        # while a key was held, none of the accessibility bridge (a screen
        # reader flooded with the key's repeats answers too late).
        log = self.session.log_text("game")
        for line in log[self.log_seen:].splitlines():
            if re.search(r"QTextCursor|Received text event" + (r"|QSpiApplication|keyEventError" if held else ""), line):
                self.warnings.append((done, line.strip()))
        self.log_seen = len(log)
        said = self.speech.since(mark)
        if as_written:
            self.as_written.append((mark, mark + len(said)))
        self.transcript.append((started, done, said[max(0, self.heard_from - mark):]))
        self.heard_from = max(self.heard_from, mark + len(said))
        joined = " | ".join(said)
        for p in forbidden + ([] if as_written else NEVER):
            m = re.search(p, joined, re.I)
            if m and problem is None:
                problem = f"after {done} Orca said {m.group(0)!r}, which it must not say ({p!r})"
        if most is not None and problem is None:
            if len(said) > most:
                problem = f"after {done} Orca said {len(said)} utterances, more than {most}: a cell at a time"
            elif len(re.findall(r"puste pole", joined, re.I)) > 2:
                problem = f"after {done} Orca read more than one cell (\"puste pole\" over and over)"
        if problem:
            if not self.explore:
                fail(problem)
            self.missed.append(problem)
            print("MISSED: " + problem, flush=True)
        groups = {}
        for p in patterns:
            m = re.search(p, joined, re.I)
            if m:
                groups.update({k: v.lower() for k, v in m.groupdict().items() if v is not None})
        return groups

    def expect(self, condition, problem):
        if condition:
            return
        if not self.explore:
            fail(problem)
        self.missed.append(problem)
        print("MISSED: " + problem, flush=True)


def run(session, game_path, explore):
    # Orca is on, and quiet again after its greeting.
    speech = session.speaking_desktop()

    version = subprocess.run([game_path, "--version"], capture_output=True, text=True, timeout=60,
                             env=dict(session.env, QT_QPA_PLATFORM="offscreen")).stdout.split("\n")[0].split()[-1]
    helptext = subprocess.run([game_path, "--help"], capture_output=True, text=True, timeout=60,
                              env=dict(session.env, QT_QPA_PLATFORM="offscreen")).stdout
    address = re.search(r"https?://([^/\s>]+)", helptext.split("Strona domowa")[-1])
    if not re.fullmatch(r"\d+(\.\d+)+", version) or not address:
        fail(f"could not read the version ({version!r}) or the address from the program")
    host = address.group(1)
    # Said with its dots, or with "kropka" for them (Orca hands "1.0.0" on
    # as "1 .0 .0").
    dots = lambda text: r"\s*(?:\.|kropka)\s*".join(map(re.escape, text.split("."))) + r"(?!\d)"

    # Held keys repeat as on a desktop: after 300 ms, 25 times a second.
    session.keyboard_repeat(300, 25)

    mark = speech.mark()
    game = session.game(game_path, f"--seed={SEED}", accessibility=True)
    player = Player(session, speech, game, explore)
    player.transcript.append((0.0, "Orca started", speech.since(0)[:mark]))
    player.heard_from = mark
    session.game_transcript = player
    main_window = wait_for("the game's window", lambda: player.alive() or session.windows("Kranolit"),
                               timeout=60)[0]
    session.xdotool("windowactivate", "--sync", main_window, check=False)
    wait_for("the game's window to have the keyboard", lambda: session.active_window() == main_window)
    player.step("game started", says="window", mark=mark, timeout=30, quiet=1.5)
    play(player, session, main_window, version, host, dots)
    session.check_sanitizers("game")
    # Also what was said between the steps, but the texts read as written.
    everything = " | ".join(u for i, u in enumerate(speech.utterances())
                            if not any(first <= i < end for first, end in player.as_written))
    for p in NEVER:
        m = re.search(p, everything, re.I)
        player.expect(not m, f"Orca said {m.group(0)!r} (which it must never say) in the game" if m else "")
    # No key, however held, and no offset the screen reader asked of the
    # rules' text had the game warn.
    player.expect(not player.warnings, "the game warned: " + "; ".join(f"{line} (during {step})"
                                                                         for step, line in player.warnings[:5]))


def play(player, session, main_window, version, host, dots):
    """The game.  The water runs from the source (column 13, row 2) into
    the cell in front of it, (14, 2); on this board the queue starts with
    "kolano lewo dół", "rura pozioma", "krzyżak": the bend turns the water
    down into (14, 3), where the straight pipe is laid first and covered
    with the cross once the water has scored, so that no piece stays dry
    and the score never goes below zero (names are read from what is said,
    not assumed)."""
    step = player.step
    arrow = dict(most=ARROW_UTTERANCES)

    def hold(key, seconds=2.0):
        session.xdotool("keydown", key)
        try:
            time.sleep(seconds)
        finally:
            session.xdotool("keyup", key)

    def back_in_the_window(what):
        wait_for(lambda: f"the game's window to have the keyboard after {what} ({session.describe_windows()})",
                 lambda: session.active_window() == main_window)

    # Before the first game.
    step("Left (no game yet)", "Left", says="no game")
    step("Space (no game yet)", "space", says="no game")
    step("F2", "F2", says="new game")

    # The board at a glance, and where the pipeline ends with nothing laid.
    step("M (the board at a glance)", "m", says="board at a glance")
    step("R (the pipeline's end, nothing laid)", "r", says="pipeline's end before a lay")

    # The cursor, one cell (with its place) at a time; the board's edge.
    step("Left (the first arrow: in front of the source)", "Left", says="empty cell", extra=[PLACE(14, 2)], **arrow)
    step("Right (at the edge)", "Right", says="edge", **arrow)
    step("Left (onto the source)", "Left", says="source cell", extra=[PLACE(13, 2)], **arrow)
    step("Space (on the source)", "space", says="refused on the source")
    step("Right (in front of the source)", "Right", says="empty cell", extra=[PLACE(14, 2)], **arrow)
    # Laying, and the next piece; where the pipeline ends now.
    first = step("Space (lay in front of the source)", "space", says="laid")
    bend = literal(first.get("laid"))
    step("R (the pipeline's end after a lay)", "r", says="pipeline's end after a lay")
    # O in front of the drain, L to the pipeline's end.
    step("O (in front of the drain)", "o", says="empty cell", extra=[PLACE(4, 9)], **arrow)
    step("L (to the pipeline's end)", "l", says="empty cell", extra=[PLACE(14, 3)], **arrow)
    # Pressed again where the cursor stands: the cell, told as news.
    step("L again (where the cursor stands)", "l", extra=[news(r"puste pole,? ") + PLACE(14, 3)], **arrow)
    second = step("Space (lay at the pipeline's end)", "space", says="laid")
    player.expect(second.get("laid") == first.get("next"),
                  f"the second lay says it laid {second.get('laid')!r}, the first said the next is "
                  f"{first.get('next')!r}")
    straight = literal(second.get("laid"))
    step("Up", "Up", extra=[bend, PLACE(14, 2)], **arrow)
    step("F3 (pause)", "F3", says="paused")

    # While paused: Space says so, the arrows read the board.  Held, an
    # arrow tells the cell where the cursor stops, and K answers once.
    step("Space (while paused)", "space", says="paused")
    step("Down (while paused)", "Down", extra=[straight, PLACE(14, 3)], **arrow)
    # (A held arrow says the cell its press reached, then the one where it
    # stops.)
    step("Down held for 2 s", act=lambda: hold("Down"), extra=[PLACE(14, 10)], held=True, most=2 * ARROW_UTTERANCES)
    step("Up held for 2 s", act=lambda: hold("Up"), extra=[PLACE(14, 1)], held=True, most=2 * ARROW_UTTERANCES)
    step("Down (while paused)", "Down", extra=[bend, PLACE(14, 2)], **arrow)
    step("K held for 2 s", act=lambda: hold("k"), says=["paused first", "queue"], held=True)
    player.expect(len(re.findall(SAYS["queue"][0], " | ".join(player.transcript[-1][2]), re.I)) == 1,
                  f"K held for 2 s answered {player.transcript[-1][2]}, not once")

    # The keys that speak on demand, the pause said first.
    queue = step("K (the queue)", "k", says=["paused first", "queue"])
    player.expect(queue.get("head") == second.get("next"),
                  f"K says the next is {queue.get('head')!r}, the last lay said {second.get('next')!r}")
    water = step("W (the water)", "w", says=["paused first", "water countdown"])
    score = step("P (the score)", "p", says=["paused first", "score"])
    player.expect(score.get("score") == "0", f"P says the score is {score.get('score')!r}, not 0")

    # The menus, their items named without punctuation read aloud.
    step("F10 (the menus)", "F10", says="game menu")
    step("Down (the first item)", "Down", says="new game item")
    step("Down (the second item)", "Down", says="pause item")
    step("Right (the next menu)", "Right", says="level menu")
    step("Down (its first item)", "Down", says="beginner item")
    step("Escape (out of the menus)", "Escape")
    back_in_the_window("Escape closed the menus")

    # The rules, read to their end by Orca's say-all from the start of the
    # line before the last; Escape closes them, and the pause is said
    # again, with the cursor's cell.
    step("F1 (the rules)", "F1", says="rules window", quiet=1.5)
    for done, key in (("Ctrl+End (the rules' end)", "ctrl+End"), ("Up (the line before the last)", "Up"),
                      ("Home (its start)", "Home")):
        step(done, key, as_written=True)
    try:
        step("say-all (Orca reads the rules to their end)", "KP_Add", says="rules to their end", as_written=True,
             timeout=10)
    except Failure as error:
        if "timed out" not in str(error):
            raise
        # Orca's say-all now and then stops after a line, its speech server
        # not having said that the line was spoken; started again, it goes
        # on from there.
        step("say-all again (Orca stopped before the end)", "KP_Add", says="rules to their end", as_written=True)
    step("Escape (out of the rules)", "Escape", says="paused", extra=[bend, PLACE(14, 2)], quiet=1.5)
    back_in_the_window("Escape closed the rules")
    step("F3 (resume)", "F3", says="resumed")

    # The water, with the cursor on the cell in front of the source.
    mark = player.speech.mark()
    seconds = int(water.get("seconds", 25))
    step("(waiting for the water to start)", says="water started", timeout=seconds + 20, mark=mark)
    # (From here on the steps wait only briefly for quiet: the water stays
    # 10 s in the bend, and the cross must be under it before it leaves.)
    under = step("(waiting for the water in the cursor's cell)", says="water under the cursor",
                 extra=[bend], timeout=30, quiet=0.3)
    player.expect(under.get("score") == "100", f"the water's first cell scored {under.get('score')!r}, not 100")
    # While the water fills the bend (10 s): the cross over the straight
    # pipe below, for which the water turns.
    step("Down", "Down", extra=[straight, PLACE(14, 3)], quiet=0.4, **arrow)
    cover = step("Space (cover the pipe below)", "space", says="laid over a piece", quiet=0.4)
    player.expect(cover.get("laid") == queue.get("head"),
                  f"the cover says it laid {cover.get('laid')!r}, K said the next is {queue.get('head')!r}")
    player.expect(cover.get("score") == "0", f"the cover left {cover.get('score')!r} points, not 0")
    step("Up", "Up", extra=[bend, PLACE(14, 2)], quiet=0.4, **arrow)
    step("Space (on the water)", "space", says="refused on water", quiet=0.4)
    nxt = step("(waiting for the water in the next cell)", says="water in the next cell", timeout=30)
    player.expect(nxt.get("piece") == cover.get("laid"),
                  f"the water entered {nxt.get('piece')!r}, but {cover.get('laid')!r} was laid there")
    said = player.speech.since(mark)
    entries = [u for u in said if re.search(r"woda w kolumnie", u, re.I)]
    player.expect(len(entries) == 2 and len(re.findall(r"pod kursorem,? " + bend, " | ".join(said),
                                                       re.I)) == 1,
                  f"the water's two cells were not told once each: {entries}")
    player.expect(not re.search(r"woda w kolumnie 14,? wierszu 2,? (?!pod kursorem)", " | ".join(said), re.I),
                  "the water's entry into the cursor's cell was told without the cursor")

    # An arrow held down as the game ends, its repeats going to the box
    # with the result: once it is let go, the whole result is heard.
    session.xdotool("keydown", "Left")
    try:
        box = wait_for(lambda: f"the message box to have the keyboard ({session.describe_windows()})",
                       lambda: player.alive() or (lambda w: w if w and w != main_window else None)(
                           session.active_window()), timeout=60)
        time.sleep(1.5)
    finally:
        session.xdotool("keyup", "Left")
    over = step("(Left, held since before the box with the result, let go)", says="whole result", held=True)
    player.expect(over.get("score") == nxt.get("score"),
                  f"the game ended with {over.get('score')!r} points, the water's last cell said {nxt.get('score')!r}")
    # Return closes the box (pressed later than half a second after it
    # opened: earlier presses are taken for leftovers).
    step("Return (close the message)", "Return", says="window")
    wait_for(lambda: f"the message box to close ({session.describe_windows()})",
             lambda: box not in session.windows("Kranolit") and session.active_window() == main_window)

    # After the end: Space says how to start anew, the arrows go over the
    # last board, P says the result again.
    step("Space (after the end)", "space", says="no game")
    step("Left (after the end: the last board)", "Left", extra=[rf"{bend},? z wodą", PLACE(14, 2)], **arrow)
    step("P (the result again)", "p", says="whole result")

    # A second game, minimized and restored again and again: every resume
    # heard, then the cursor's cell.
    step("F2 (a second game)", "F2", says="new game")
    front = step("Left (its first arrow, in front of its source)", "Left", says="empty cell",
                 extra=[r"kolumna (?P<column>\d+),? wiersz (?P<row>\d+)"], **arrow)
    place = PLACE(front.get("column", r"\d+"), front.get("row", r"\d+"))
    for time_ in range(1, RESTORES + 1):
        step(f"minimize ({time_})", act=lambda: session.xdotool("windowminimize", "--sync", main_window),
             quiet=0.5)
        # (Orca 43 says the news and then the cell the game leads it to;
        # Orca 48 says the window's focus as the window comes back, then
        # the news: both are heard, each once.)
        step(f"restore ({time_})", act=lambda: session.xdotool("windowactivate", "--sync", main_window),
             says="resumed", extra=[rf"puste pole\W+{place}"], quiet=1.0)
        restored = " | ".join(player.transcript[-1][2])
        player.expect(len(re.findall(r"gra wznowiona", restored, re.I)) == 1
                      and len(re.findall(place, restored, re.I)) == 1,
                      f"restore ({time_}) said {player.transcript[-1][2]}: the resume and the cell, not once each")

    # The About box, from the "Pomoc" menu, closed with Escape.
    step("F10 (the menus)", "F10", says="game menu")
    step("Right", "Right", says="level menu")
    step("Right", "Right", says="help menu")
    for _ in range(4):
        if re.search(SAYS["about item"][0], " | ".join(player.transcript[-1][2]), re.I):
            break
        step("Down", "Down", timeout=5, not_said=NOT_SAID["about item"])
    player.expect(re.search(SAYS["about item"][0], " | ".join(player.transcript[-1][2]), re.I),
                  "no \"O programie\" item in the \"Pomoc\" menu")
    step("Return (open the About box)", "Return", says="about box", extra=[dots(version), dots(host)],
         quiet=1.5)
    about = session.active_window()
    player.expect(about and about != main_window, "the About box does not have the keyboard")
    step("Escape (close the About box)", "Escape", says="window")
    wait_for(lambda: f"the About box to close ({session.describe_windows()})",
             lambda: about not in session.windows("O programie") and session.active_window() == main_window)
    player.alive()


class NotMet(Failure):
    """With --explore: the run went to its end, but expectations were not
    met (the player's `missed`)."""


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    explore = "--explore" in sys.argv[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    game_path = os.path.abspath(args[0])

    def heard(session, error=None):
        """What ended the run (unless it went to its end), the transcript
        so far and the expectations not met."""
        if error is not None and not isinstance(error, NotMet):
            print_failure(error)
        player = session.game_transcript
        if player is not None:
            player.print_transcript()
            if player.missed:
                print("Not met:\n  " + "\n  ".join(player.missed))

    try:
        # On a failure the transcript comes before the logs.
        with Session(prefix="kranolit-orca-", time_limit=TIME_LIMIT) as session:
            session.game_transcript = None
            session.on_failure.append(lambda error: heard(session, error))
            run(session, game_path, explore)
            if session.game_transcript.missed:
                raise NotMet("an expectation was not met (see \"Not met\" above)")
            heard(session)
    except (Failure, Interrupted) as error:
        print(f"FAIL: {error}")
        return 1
    except Exception as error:
        print(f"FAIL: {error!r}")
        return 1
    print("ok: Orca spoke the game as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())

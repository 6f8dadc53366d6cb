#!/usr/bin/env python3
"""Keys held down on a real X server, which repeats them itself.

Usage: x11_keys.py GAME

Starts its own Xvfb (with the keyboard's repeat delay and rate set) and
openbox, runs GAME on Qt's xcb platform with a fixed seed at the expert
level, puts keys down and lets them go with xdotool (XTest, as a keyboard
does), and looks at the window's pixels and at the windows on the screen:

- Space held for well over the repeat delay lays one piece: the supply
  column moves on by exactly one piece;
- Alt pressed and let go alone leaves the arrows with the board: the next
  arrows move the cursor;
- Space held through the end of a game leaves the box with the result up,
  also after the key is let go, and a later Return closes it.

On a failure it says what failed and prints the processes' states, the X
server's and openbox's logs and the game's output, and exits with status 1.
Every process it starts is ended again, whatever happens.
Needs xvfb, openbox, xdotool, x11-utils, x11-xserver-utils and x11-apps.
"""
import os
import sys
import time

# The shared helpers sit beside this file; the source tree gets no
# compiled copy of them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import Failure, Interrupted, Session, fail, say_failure, wait_for  # noqa: E402

SEED = 7
CLIENT_WIDTH, CLIENT_HEIGHT = 800, 524
BACKDROP = (0, 140, 157)
OUTLINE, WHITE = (20, 24, 28), (255, 255, 255)
REPEAT_DELAY_MS, REPEAT_RATE = 300, 25
HOLD = 1.5  # seconds: many times the repeat delay


def cell_origin(column, row):
    return 97 + 50 * column, 3 + 50 * row


def slot_origin(position):
    """The supply column's slots, 0 the head (in the red frame) up to 4."""
    return 22, 228 - 55 * position


class Game:
    def __init__(self, session, program):
        self.session = session
        game = session.game(program, "--seed", str(SEED), "--level", "3")
        self.window = session.game_window(game)
        session.xdotool("windowactivate", "--sync", self.window)
        wait_for("the keyboard's focus on the game", lambda: self.focused() == self.window)
        wait_for("the game's first frame", lambda: self.frame().pixel(*self.client(0, 0)) == BACKDROP)

    def focused(self):
        return self.session.run(["xdotool", "getwindowfocus", "-f"]).strip()

    def frame(self):
        self.image = self.session.capture(self.window)
        return self.image

    def client(self, x, y):
        """Window coordinates of a point of the client area (below the menu bar)."""
        return self.image.width - CLIENT_WIDTH + x, self.image.height - CLIENT_HEIGHT + y

    def queue(self):
        """The pictures of the five pieces of the supply column, head first."""
        return [self.image.block(*self.client(*slot_origin(i)), 50, 50) for i in range(5)]

    def cursor(self):
        """The cell the keyboard's cursor frames, or None."""
        for column in range(14):
            for row in range(10):
                left, top = cell_origin(column, row)
                if all(self.image.pixel(*self.client(x, top + 25)) == colour
                       for x, colour in ((left, OUTLINE), (left + 2, WHITE), (left + 4, OUTLINE),
                                         (left + 49, OUTLINE), (left + 47, WHITE), (left + 45, OUTLINE))):
                    return column, row
        return None

    def key(self, *names):
        self.session.xdotool("key", "--delay", "100", *names)

    def hold(self, name, seconds):
        self.session.xdotool("keydown", name)
        time.sleep(seconds)
        self.session.xdotool("keyup", name)

    def cursor_reaches(self, cell, what):
        """Waits until the cursor frames `cell`: the keys before have all
        been handled then."""
        try:
            wait_for(f"the cursor on {cell}", lambda: self.frame() and self.cursor() == cell, timeout=8)
        except Failure:
            fail(f"{what}: the cursor is on {self.cursor()}, not on {cell}")

    def boxes(self):
        """The windows titled as the game, its own and any message box."""
        return self.session.windows("Kranolit")


def held_space_lays_one_piece(game):
    game.key("F2", "Left")
    game.cursor_reaches((8, 6), "the first arrow of the game")
    before = game.queue()
    # Told apart only if laying one piece leaves the column looking
    # otherwise than laying two, three or four.
    for laid in (2, 3, 4):
        if before[1:6 - laid] == before[laid:]:
            fail(f"with seed {SEED} one piece laid looks like {laid}: choose another seed")
    game.hold("space", HOLD)
    # An arrow after it: once the cursor has moved, the key's events have
    # all been handled.
    game.key("Left")
    game.cursor_reaches((7, 6), "an arrow after the held Space")
    after = game.queue()
    moved = [laid for laid in range(1, 5) if after[:5 - laid] == before[laid:]]
    if moved != [1]:
        fail(f"Space held for {HOLD} s: the supply column is not as after one piece laid (it looks as after "
             f"{moved or 'none of 1 to 4'} laid)")


def alt_alone_leaves_the_arrows_with_the_board(game):
    game.key("alt")
    game.key("Left", "Left")
    game.cursor_reaches((5, 6), "Alt alone, then two arrows")


def held_space_leaves_the_result_up(game):
    # A new game, where Space does nothing while no cursor is shown; held
    # until the water has leaked from the source and the box is up, and on.
    game.key("F2")
    game.session.xdotool("keydown", "space")
    try:
        boxes = wait_for("the box with the result", lambda: len(game.boxes()) == 2 and game.boxes(), timeout=45,
                         interval=0.2)
        box = next(window for window in boxes if window != game.window)
        wait_for("the keyboard's focus on the box", lambda: game.focused() == box)
        time.sleep(HOLD)
        if box not in game.boxes():
            fail(f"Space held through the end of the game closed the box within {HOLD} s")
    finally:
        game.session.xdotool("keyup", "space")
    time.sleep(0.5)
    if box not in game.boxes():
        fail("letting Space go closed the box")
    game.key("Return")
    wait_for("Return to close the box", lambda: box not in game.boxes())



def main():
    if len(sys.argv) != 2:
        sys.exit("usage: x11_keys.py GAME")
    program = os.path.abspath(sys.argv[1])
    try:
        # Stops itself with the logs before the test driver's time-out (150 s).
        with Session(prefix="kranolit-keys-", time_limit=140) as session:
            session.on_failure.append(say_failure)
            session.display("1024x768x24")
            session.keyboard_repeat(REPEAT_DELAY_MS, REPEAT_RATE)
            session.window_manager()
            game = Game(session, program)
            settings = " ".join(session.run(["xset", "q"]).split())
            if "auto repeat: on" not in settings or \
                    f"auto repeat delay: {REPEAT_DELAY_MS} repeat rate: {REPEAT_RATE}" not in settings:
                fail(f"the keyboard does not repeat as set: {settings}")
            for check in (held_space_lays_one_piece, alt_alone_leaves_the_arrows_with_the_board,
                          held_space_leaves_the_result_up):
                check(game)
                print(f"ok: {check.__name__.replace('_', ' ')}", flush=True)
    except (Exception, Interrupted):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

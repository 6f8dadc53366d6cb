#!/usr/bin/env python3
"""The game's accessible tree over AT-SPI: a check of the tree only.

Usage: atspi_tree.py GAME QT_VERSION

What it checks is what a program reading the accessibility tree finds:
roles, names, descriptions, states and events, read with pyatspi.  It does
not check what a screen reader makes of them (what Orca says): that is
orca_speech.py's part.

Starts a private session (tests/xsession.py: Xvfb on a display it picks
itself, a D-Bus session bus and the accessibility bus), runs GAME on the xcb
platform with Qt's accessibility bridge on and a fixed seed, and reads:
  - the board: a group (role panel) named "Plansza" whose children are its
    140 focusable cells (role table cell) in reading order, each named by
    what it holds and described by its place, "kolumna C, wiersz R", and
    a label with how to play, shown while no cell has the focus;
  - the queue, a list whose last item is the next piece ("następny ...");
  - the status bar, and how the window tells its messages: built with
    Qt before 6.8 (QT_VERSION, the version the game was built with), in
    four notification objects; from 6.8 on, as announcements of the window,
    and with no notification object in the tree;
  - after real key presses (XTest, through xdotool): F2's message and the
    score in the status bar; the first arrow's focus on the cell in front
    of the source (and the focus event a program listening hears), the next
    arrow's; Space's piece in the cell, its message and the queue moved on,
    and the cell's name-change event once the next arrow has moved the
    focus on.
On a failure it says what failed and prints the session's processes and
logs, and exits with status 1.  Every process it starts is ended again,
whatever happens.
Needs xvfb, x11-utils, xauth, dbus, at-spi2-core, python3-pyatspi and
xdotool.
"""
import os
import re
import sys

# The shared session, from beside this file; no byte code left in the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xsession import START_TIMEOUT, Interrupted, Session, fail, print_failure, wait_for  # noqa: E402

SEED = 16
TIMEOUT = 20.0
COLUMNS, ROWS = 14, 10


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def run(session, game, announcements):
    session.display("1024x768x24")
    session.buses()
    proc = session.game(game, f"--seed={SEED}", accessibility=True)

    # pyatspi finds the accessibility bus through the session bus.
    os.environ.update(session.env)
    import pyatspi
    from gi.repository import GLib

    def alive():
        if proc.poll() is not None:
            fail(f"the game ended with status {proc.returncode}")

    def frame():
        alive()
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "kranolit":
                for window in children(app):
                    if window is not None and window.name == "Kranolit":
                        return window
        return None

    def parts(role):
        window = frame()
        return [child for child in children(window) if child.getRole() == role] if window else []

    def part(role, name=None):
        found = [p for p in parts(role) if name is None or p.name == name]
        return found[0] if len(found) == 1 else None

    # The game's first window, which takes its time on a busy machine.
    board = wait_for("the board: a panel named \"Plansza\"", lambda: part(pyatspi.ROLE_PANEL, "Plansza"),
                     timeout=START_TIMEOUT)
    status = wait_for("the status bar", lambda: part(pyatspi.ROLE_STATUS_BAR))
    queue = wait_for("the queue: a list", lambda: part(pyatspi.ROLE_LIST))
    if announcements:
        notifications = parts(pyatspi.ROLE_NOTIFICATION)
        if notifications:
            fail(f"the window holds {len(notifications)} notification objects beside its announcements")
    else:
        notifications = wait_for("the notification objects", lambda: parts(pyatspi.ROLE_NOTIFICATION))
    if board.queryComponent() is None:
        fail("the board has no component interface")
    wait_for(lambda: f"the prompt in the status bar (it reads {status.name!r})",
             lambda: status.name.startswith("Naciśnij F2"))

    window = wait_for("the game's window", lambda: session.windows("Kranolit"))[0]
    session.xdotool("windowfocus", "--sync", window)

    def key(name):
        alive()
        session.xdotool("key", name)

    def pump():
        """Hands the events that arrived to the listeners."""
        while GLib.MainContext.default().iteration(False):
            pass
        return True

    # The messages: the words of every announcement heard, or what the
    # notification objects read now.
    announced = []
    if announcements:
        pyatspi.Registry.registerEventListener(
            lambda event: announced.append(event.any_data if event.source.getRole() == pyatspi.ROLE_FRAME
                                           else f"(from a {event.source.getRoleName()}) {event.any_data}"),
            "object:announcement")

    def told():
        if announcements:
            pump()
            return list(announced)
        return [n.name for n in parts(pyatspi.ROLE_NOTIFICATION)]

    # A new game on the seeded board.
    key("F2")
    wait_for(lambda: f"the score in the status bar (it reads {status.name!r})",
             lambda: status.name == "Zdobyte punkty 0, Poziom początkujący")
    wait_for(lambda: f"the new game's message (told: {told()})",
             lambda: any(re.fullmatch(r"Nowa gra, poziom początkujący\. Woda ruszy za 25 sekund\.", t)
                         for t in told()))

    # The board: 140 cells in reading order, each described by its place,
    # then how to play, as a label.
    shown = wait_for("the board's 140 cells and its hint", lambda: (lambda k: k if len(k) == COLUMNS * ROWS + 1
                                                                      else None)(children(board)))
    cells, hint = shown[:-1], shown[-1]
    if hint.getRole() != pyatspi.ROLE_LABEL or not hint.name.startswith("14 kolumn, 10 wierszy. F2 zaczyna"):
        fail(f"the board's last child is a {hint.getRoleName()} named {hint.name!r}, not the hint")
    if board.description:
        fail(f"the board is described as {board.description!r} beside its hint")
    for i, c in enumerate(cells):
        column, row = i % COLUMNS, i // COLUMNS
        if c.getRole() != pyatspi.ROLE_TABLE_CELL:
            fail(f"the board's child {i} is a {c.getRoleName()}, not a table cell")
        if c.description != f"kolumna {column + 1}, wiersz {row + 1}":
            fail(f"the board's child {i} is described as {c.description!r}, not as the place of "
                 f"column {column + 1}, row {row + 1}: not in reading order")
        if not c.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail(f"the cell {c.description!r} is not focusable")

    def cell(column, row):
        return cells[row * COLUMNS + column]

    names = {(i % COLUMNS, i // COLUMNS): c.name for i, c in enumerate(cells)}
    sources = [place for place, name in names.items() if name.startswith("źródło, wylot ")]
    drains = [place for place, name in names.items() if name.startswith("odpływ, wlot ")]
    if len(sources) != 1 or len(drains) != 1:
        fail(f"sources {sources}, drains {drains}")
    expected = {
        (12, 1): "źródło, wylot w prawo",
        (4, 8): "odpływ, wlot z lewej",
        (0, 0): "puste pole",
        (13, 6): "przeszkoda",
    }
    for (c, r), name in expected.items():
        if names[(c, r)] != name:
            fail(f"cell ({c}, {r}) reads {names[(c, r)]!r}, not {name!r} (sources {sources}, drains {drains})")
    others = {name for place, name in names.items() if place not in sources + drains}
    if not others <= {"puste pole", "przeszkoda"}:
        fail(f"a new board holds {others}")

    # The queue: the next piece is its last item.
    items = children(queue)
    if len(items) != 5 or any(i.getRole() != pyatspi.ROLE_LIST_ITEM for i in items):
        fail(f"the queue holds {[(i.getRoleName(), i.name) for i in items]}, not 5 list items")
    head = items[-1].name
    if not head.startswith("następny "):
        fail(f"the queue's head reads {head!r}")

    # An arrow key shows the cursor in front of the source's opening: that
    # cell has the focus, and a program listening is told so.
    heard = []

    # Both kinds of event in the order they came.
    order = []

    def on_focus(event):
        if event.detail1 == 1:
            heard.append((event.source.getRole(), event.source.name, event.source.description))
            order.append(("focus", event.source.description))

    def on_rename(event):
        renamed.append(event.source.name)
        order.append(("rename", event.source.description))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    renamed = []
    pyatspi.Registry.registerEventListener(on_rename, "object:property-change:accessible-name")

    def focused():
        found = [place for place in names if cell(*place).getState().contains(pyatspi.STATE_FOCUSED)]
        return found if len(found) == 1 else None

    key("Left")
    front = (13, 1)
    where = wait_for("a focused cell", focused)
    if where != [front]:
        fail(f"the focused cell is {where}, not {front}")
    if board.getState().contains(pyatspi.STATE_FOCUSED):
        fail("the board keeps the focus beside the cell")
    wait_for(lambda: f"the focus event of the cell (events heard: {heard})",
             lambda: pump() and (pyatspi.ROLE_TABLE_CELL, "puste pole", "kolumna 14, wiersz 2") in heard)
    key("Down")
    wait_for(lambda: f"the focus one cell down (focused: {focused()})", lambda: focused() == [(13, 2)])
    wait_for(lambda: f"the focus event of the cell below (events heard: {heard})",
             lambda: pump() and (pyatspi.ROLE_TABLE_CELL, "puste pole", "kolumna 14, wiersz 3") in heard)

    # With a cell focused the hint is gone.
    if hint.name or hint.getState().contains(pyatspi.STATE_SHOWING):
        fail(f"the hint reads {hint.name!r} beside the focused cell")

    # Space lays the head of the queue there: the cell says what it holds,
    # the message tells it, the queue moves on.  The cell's rename is told
    # once the focus has gone on from it (a screen reader would speak the
    # new name of its focus beside the message), after the focus event.
    laid = head[len("następny "):]
    next_one = items[-2].name
    key("space")
    wait_for(lambda: f"the laid piece's name in the cell (it reads {cell(13, 2).name!r})",
             lambda: cell(13, 2).name.startswith(laid + ", "))
    wait_for(lambda: f"the lay's message (told: {told()})",
             lambda: f"Leży {laid}. Następny {next_one}." in told())
    pump()
    if cell(13, 2).name in renamed:
        fail(f"the focused cell's rename was told while it had the focus (names heard: {renamed})")
    order.clear()
    key("Up")
    wait_for(lambda: f"the name change of the cell left (names heard: {renamed}, events {order})",
             lambda: pump() and cell(13, 2).name in renamed)
    if order[:2] != [("focus", "kolumna 14, wiersz 2"), ("rename", "kolumna 14, wiersz 3")]:
        fail(f"after Up the events came as {order}, not the focus above and then the rename of the cell left")
    wait_for(lambda: f"the queue's new head (it reads {children(queue)[-1].name!r})",
             lambda: children(queue)[-1].name == f"następny {next_one}")
    session.check_sanitizers("game")
    print(f"ok (the tree): board panel of {len(cells)} cells, source {sources[0]}, drain {drains[0]}, "
          f"focus {front} then (13, 2), laid {cell(13, 2).name!r}, status {status.name!r}, "
          f"messages as {'announcements' if announcements else f'{len(notifications)} notification objects'}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    # Qt tells announcements from 6.8 on.
    announcements = tuple(int(n) for n in sys.argv[2].split(".")[:2]) >= (6, 8)
    try:
        # On a failure: what failed, then the session's logs.
        with Session(prefix="kranolit-atspi-", time_limit=110) as session:
            session.on_failure.append(print_failure)
            run(session, game, announcements)
    except (Exception, Interrupted):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

// What the window says as play goes on and when a key asks: a new game,
// pause and resume, a lay or its refusal, the water, the keys that speak,
// the answer of every key, the result; nothing while nothing listens.
#include "accessibility/windowfixture.h"
#include "platform/sound.h"

#include <set>

TEST_F(AccessibleWindow, ANewGamePauseResumeAndTheKeysThatSpeakAreHeard)
{
    Listen();
    EXPECT_EQ(SaidAfter(Qt::Key_F2), QStringList{QStringLiteral("Nowa gra, poziom początkujący. Woda ruszy za 25 sekund.")});
    EXPECT_EQ(SaidAfter(Qt::Key_F3), QStringList{QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Gra wstrzymana. Punkty 0, poziom początkujący.")});
    EXPECT_EQ(SaidAfter(Qt::Key_F3), QStringList{QStringLiteral("Gra wznowiona.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Punkty 0, poziom początkujący.")});
    const QStringList water = SaidAfter(Qt::Key_W);
    ASSERT_EQ(water.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Woda ruszy za 2[45] sekund[y]?\\.$")).match(water[0]).hasMatch())
        << water[0].toStdString();
    const TQueue& queue = Form->Queue();
    EXPECT_EQ(SaidAfter(Qt::Key_K), QStringList{QStringLiteral("Następny %1, potem %2, %3, %4, %5.")
                                                    .arg(PieceWords(queue.At(0)), PieceWords(queue.At(1)),
                                                         PieceWords(queue.At(2)), PieceWords(queue.At(3)),
                                                         PieceWords(queue.At(4)))});
    // A message is told in one go: a slot's earlier message goes and the
    // new one appears in it, or one announcement.
    Events.clear();
    Key(Qt::Key_P);
    ASSERT_NO_FATAL_FAILURE(ExpectOneMessageIn(Events));
}

// T says the pace it chose for the next games; a game at a slower pace
// says it as it starts, with its longer delay, on P, and in its result.
TEST_F(AccessibleWindow, TSaysThePaceAndASlowerGameSaysItsPace)
{
    Listen();
    EXPECT_EQ(SaidAfter(Qt::Key_T), QStringList{QStringLiteral("Następna gra w tempie półtora raza wolniejszym.")});
    EXPECT_EQ(SaidAfter(Qt::Key_F2),
              QStringList{QStringLiteral("Nowa gra, poziom początkujący, tempo półtora raza wolniej. Woda ruszy za 38 sekund.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Punkty 0, poziom początkujący, tempo półtora raza wolniej.")});
    EXPECT_EQ(SaidAfter(Qt::Key_T), QStringList{QStringLiteral("Następna gra w tempie dwa razy wolniejszym.")});
    EXPECT_EQ(SaidAfter(Qt::Key_T), QStringList{QStringLiteral("Następna gra w zwykłym tempie.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Punkty 0, poziom początkujący, tempo półtora raza wolniej.")});
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    Seam->StartOn(TLevel::Beginner, BoardOf({{{1, 1}, "START_RIGHT"}, {{2, 1}, "END_LEFT"}}), TPace::Slowest);
    QStringList read;
    OpenAndCloseModal([&] { TickUntilEnd(); },
                      [&](QWidget* shown) { read = TextsBelow(QAccessible::queryAccessibleInterface(shown)); });
    const QString result =
        QStringLiteral("Koniec gry, wygrana, woda w odpływie. Zdobyte punkty 2000. Tempo dwa razy wolniej.");
    EXPECT_TRUE(read.contains(result)) << read.join(" | ").toStdString();
}

// D says that it turned the sounds on or off, in either wording; with the
// sounds on, K plays the queue and says nothing, and with them off it says
// the queue again.
TEST_F(AccessibleWindow, DSaysTheSoundsAndKPlaysTheQueueWhileTheyAreOn)
{
    std::vector<QStringList> played;
    TSoundSinkScope sounds{[&](const QStringList& names) { played.push_back(names); }};
    Listen();
    Key(Qt::Key_F2);
    const TQueue& pieces = Form->Queue();
    const QString queue = QStringLiteral("Następny %1, potem %2, %3, %4, %5.")
                              .arg(PieceWords(pieces.At(0)), PieceWords(pieces.At(1)), PieceWords(pieces.At(2)),
                                   PieceWords(pieces.At(3)), PieceWords(pieces.At(4)));
    QStringList names;
    for (std::size_t i = 0; i < pieces.Size(); ++i)
        names << QString::fromStdString(pieces.At(i).GetName());
    const struct {
        Qt::Key Key;
        const char* Said;  // nothing for the queue's words
        std::size_t Played;
    } steps[] = {
        {Qt::Key_D, "Dźwięki włączone.", 1}, {Qt::Key_K, "", 2},
        {Qt::Key_D, "Dźwięki wyłączone.", 2}, {Qt::Key_K, nullptr, 2},
        {Qt::Key_Z, "Mowa zwięzła. Miejsce to kolumna i wiersz, na przykład 8, 7.", 2},
        {Qt::Key_D, "Z dźwiękami.", 3}, {Qt::Key_D, "Bez dźwięków.", 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Said ? step.Said : "K");
        const QStringList said = SaidAfter(step.Key);
        EXPECT_EQ(said, !step.Said ? QStringList{queue}
                        : *step.Said ? QStringList{QString::fromUtf8(step.Said)}
                                     : QStringList{});
        EXPECT_EQ(played.size(), step.Played);
    }
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played, (std::vector<QStringList>{{QStringLiteral("LAY")}, names, {QStringLiteral("LAY")}}));
}

// With no sound output in the session, D leaves the sounds off and says
// why, in both wordings; K still says the queue.
TEST_F(AccessibleWindow, DWithoutASoundOutputSaysSo)
{
    TExpectedQtWarnings soundServer;  // the sound server not reached, as Qt tells
    Listen();
    Key(Qt::Key_F2);
    EXPECT_EQ(SaidAfter(Qt::Key_D), QStringList{QStringLiteral("Nie ma wyjścia dźwięku, dźwięki zostają wyłączone.")});
    EXPECT_FALSE(Form->SoundsOn());
    EXPECT_EQ(SaidAfter(Qt::Key_K).size(), 1);
    SaidAfter(Qt::Key_Z);
    EXPECT_EQ(SaidAfter(Qt::Key_D), QStringList{QStringLiteral("Brak wyjścia dźwięku.")});
    EXPECT_FALSE(Form->SoundsOn());
}

// Z switches to brief speech and back, and says so; the cells are named
// anew, briefly with their place in the name.  A screen reader is told of
// the new names of the cells it was led to (it read those), the one it
// stands on once the focus goes on, as any renamed cell.
TEST_F(AccessibleWindow, ZSwitchesBriefSpeech)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    Listen();
    QAccessibleInterface* cell = CellAt(7, 6);
    ASSERT_EQ(cell->text(QAccessible::Name), QStringLiteral("puste pole"));
    // The board's hint, shown while no cell has the focus, is told its
    // new words.
    QAccessibleInterface* hint = Board()->child(Rows * Columns);
    for (const char* start : {"14 kolumn, 10 wierszy, miejsce to", "14 kolumn, 10 wierszy. F2 zaczyna"}) {
        Events.clear();
        Key(Qt::Key_Z);
        EXPECT_TRUE(hint->text(QAccessible::Name).startsWith(QString::fromUtf8(start)));
        EXPECT_TRUE(std::any_of(Events.begin(), Events.end(), [&](const TSeenEvent& e) {
            return e.Type == QAccessible::NameChanged && e.Target && e.Target->role() == QAccessible::StaticText;
        })) << start;
    }
    CursorTo({7, 6});
    LetTheCursorStand();
    CursorTo({9, 6});
    LetTheCursorStand();
    std::set<QAccessibleInterface*> focused;
    for (const TSeenEvent& e : Events)
        if (e.Type == QAccessible::Focus && e.Target && e.Target->role() == QAccessible::Cell)
            focused.insert(e.Target);
    ASSERT_GE(focused.size(), 2u);
    Events.clear();
    Key(Qt::Key_Z);
    const auto told = [&](QAccessible::Event type) {
        std::set<QAccessibleInterface*> cells;
        for (const TSeenEvent& e : Events)
            if (e.Type == type && e.Target && e.Target->role() == QAccessible::Cell)
                cells.insert(e.Target);
        return cells;
    };
    focused.erase(CellAt(9, 6));
    EXPECT_EQ(told(QAccessible::NameChanged), focused);
    EXPECT_EQ(told(QAccessible::DescriptionChanged), focused);
    EXPECT_EQ(Said(), QStringList{QStringLiteral("Mowa zwięzła. Miejsce to kolumna i wiersz, na przykład 8, 7.")});
    const bool briefAfterZ = Spoken::Wording() == Spoken::TWording::Brief;
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("puste, 8, 7"));
    EXPECT_EQ(cell->text(QAccessible::Description), QString());
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Punkty 0.")});
    // The cell stood on is told anew once the focus goes on from it.
    Events.clear();
    Key(Qt::Key_Left);
    LetTheCursorStand();
    EXPECT_EQ(told(QAccessible::NameChanged), std::set<QAccessibleInterface*>{CellAt(9, 6)});
    EXPECT_EQ(told(QAccessible::DescriptionChanged), std::set<QAccessibleInterface*>{CellAt(9, 6)});
    EXPECT_EQ(SaidAfter(Qt::Key_Z), QStringList{QStringLiteral("Mowa pełna.")});
    EXPECT_TRUE(briefAfterZ);
    EXPECT_EQ(Spoken::Wording(), Spoken::TWording::Full);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("puste pole"));
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("kolumna 8, wiersz 7"));
}

TEST_F(AccessibleWindow, ALaySaysThePieceAndTheNextAndARefusalSaysWhy)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "END_LEFT"}, {{2, 2}, "BLOCK"}});
    Listen();
    const auto name = [](const TGridElement& e) { return PieceWords(e); };

    CursorTo({7, 7});
    QString laid = name(Form->Queue().At(0));
    QString next = name(Form->Queue().At(1));
    EXPECT_EQ(SaidAfter(Qt::Key_Space), QStringList{QStringLiteral("Leży %1. Następny %2.").arg(laid, next)});
    // The cell's new name and the queue's are told as well.
    EXPECT_EQ(EventsOf(QAccessible::NameChanged).front().Target, CellAt(7, 7));
    EXPECT_TRUE(EventsOf(QAccessible::NameChanged).front().Name.startsWith(laid + QStringLiteral(", such")));
    EXPECT_EQ(Queue()->child(4)->text(QAccessible::Name), QStringLiteral("następny ") + next);

    laid = name(Form->Queue().At(0));
    next = name(Form->Queue().At(1));
    EXPECT_EQ(SaidAfter(Qt::Key_Return),
              QStringList{QStringLiteral("Leży %1. Zakrycie kosztowało 100 punktów, masz -100. Następny %2.")
                              .arg(laid, next)});

    WaterInto({6, 5});
    const struct {
        TCell Cell;
        const char* Said;
    } refusals[] = {
        {{5, 5}, "Nie można położyć, tu jest źródło."},
        {{9, 5}, "Nie można położyć, tu jest odpływ."},
        {{2, 2}, "Nie można położyć, tu jest przeszkoda."},
        {{6, 5}, "Nie można położyć, w tym elemencie jest woda."},
    };
    for (const auto& r : refusals) {
        CursorTo(r.Cell);
        EXPECT_EQ(SaidAfter(Qt::Key_Space), QStringList{QString::fromUtf8(r.Said)}) << r.Said;
    }

    // The edge is said once, however often the arrow presses against it.
    CursorTo({0, 3});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{QStringLiteral("Krawędź planszy.")});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Right), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{QStringLiteral("Krawędź planszy.")});
}

TEST_F(AccessibleWindow, TheWaterIsSpokenOnceACellAndTheEndCanBeHeardAgain)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}, {{3, 1}, "ELEMENT_LEFT_RIGHT"},
             {{4, 1}, "END_LEFT"}, {{6, 6}, "ELEMENT_TOP_BOTTOM"}});
    CursorTo({3, 1});
    Listen();
    TickUntilEnd();
    EXPECT_EQ(Said(), (QStringList{QStringLiteral("Woda ruszyła ze źródła."),
                                   QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma. Punkty 100."),
                                   QStringLiteral("Woda w kolumnie 4, wierszu 2, pod kursorem, rura pozioma. Punkty 200."),
                                   QStringLiteral("Woda w odpływie. Punkty 2200.")}));
    // The focused cell's new name is told, and it takes no focus again.
    std::vector<TSeenEvent> names = EventsOf(QAccessible::NameChanged);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const TSeenEvent& e) {
        return e.Target == CellAt(3, 1) && e.Name == QStringLiteral("rura pozioma, z wodą");
    }));
    for (const TSeenEvent& e : EventsOf(QAccessible::Focus))
        EXPECT_NE(e.Target, CellAt(3, 1));
    // The result, as the box speaks it, and again on demand.
    EXPECT_EQ(LastMessage(), QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: 2000"));
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Koniec gry, wygrana, woda w odpływie. 1 suchy element "
                                                                "kosztował 200 punktów. Zdobyte punkty 2000.")});
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    // A water step inside a cell tells nothing at all.
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    WaterInto({2, 1});
    Events.clear();
    Tick();
    Tick();
    EXPECT_TRUE(Events.empty());
}

TEST_F(AccessibleWindow, NothingIsSpokenWhileNothingListens)
{
    ASSERT_FALSE(QAccessible::isActive());
    Key(Qt::Key_F2);
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    Key(Qt::Key_F3);
    Key(Qt::Key_F3);
    DragHeadTo(EmptyCellCentre());
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    TickUntilEnd();
    EXPECT_EQ(Form->Announcer(), nullptr);
    QAccessibleInterface* window = Window();
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* part = window->child(i);
        if (part->role() == QAccessible::Notification) {
            EXPECT_TRUE(part->text(QAccessible::Name).isEmpty()) << part->text(QAccessible::Name).toStdString();
        }
    }
    // The keys that speak are not taken either.
    StartOn({{{1, 1}, "START_RIGHT"}});
    for (const Qt::Key k : {Qt::Key_K, Qt::Key_W, Qt::Key_P, Qt::Key_M, Qt::Key_R}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &press);
        EXPECT_FALSE(press.isAccepted()) << k;
    }
}

// Two messages of one turn (two keys the window system hands over
// together) each keep their words until a screen reader reads them: a
// message hides its slot's earlier words and shows its own in the next
// slot, so that a screen reader that reads a slot's name some time after
// it appeared still reads the words it was shown with; an announcement
// carries its own.
TEST_F(AccessibleWindow, TheMessagesOfOneTurnKeepTheirWords)
{
    StartOn({{{1, 1}, "START_RIGHT"}});
    Listen();
    Events.clear();
    Key(Qt::Key_P);
    ASSERT_NO_FATAL_FAILURE(ExpectOneMessageIn(Events));
    QAccessibleInterface* const first = Events.back().Target;

    Events.clear();
    QWindow* window = Form->windowHandle();
    Send(window, Qt::Key_K, TStroke::Tap, 1000);
    Send(window, Qt::Key_P, TStroke::Tap, 1100);
    const QString queue = QStringLiteral("Następny %1, potem ").arg(PieceWords(Form->Queue().Head()));
    const QStringList read = ReadLater();
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read[0].startsWith(queue)) << read[0].toStdString();
    EXPECT_EQ(read[1], QStringLiteral("Punkty 0, poziom początkujący."));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    EXPECT_NE(EventsOf(QAccessible::ObjectShow)[0].Target, first);
    EXPECT_NE(EventsOf(QAccessible::ObjectShow)[0].Target, EventsOf(QAccessible::ObjectShow)[1].Target);

    // Four slots in turn: the fifth message is shown where the first was.
    Events.clear();
    Key(Qt::Key_W);
    Key(Qt::Key_P);
    const std::vector<TSeenEvent> shown = EventsOf(QAccessible::ObjectShow);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].Target, first);
    EXPECT_EQ(shown[1].Target, first);
#else
    // Every announcement is the window's own.
    for (const TSeenEvent& e : Events) {
        if (SaysAMessage(e)) {
            EXPECT_EQ(e.Target, first);
        }
    }
#endif
}

// The water's start is told with its first step out of the source, before
// it enters any cell; the water's entry into a cell once the window shows
// it there.
TEST_F(AccessibleWindow, TheWaterIsToldFromItsFirstStepOnceItIsDrawn)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    Listen();
    Tick();
    EXPECT_EQ(Said(), QStringList{QStringLiteral("Woda ruszyła ze źródła.")});
    Events.clear();
    Tick();
    EXPECT_TRUE(Events.empty());

    // The first line the water fills in the pipe: its left column, across
    // the channel.
    const TRect pipe = TFrame::CellRect(2, 1);
    const TColor dry = Shown(pipe.Left, pipe.Top + 25);
    std::optional<TColor> shownWhenTold;
    TListening::Watch = [&](const TSeenEvent& e) {
        if (e.Type == QAccessible::NameChanged && e.Target == CellAt(2, 1))
            shownWhenTold = Shown(pipe.Left, pipe.Top + 25);
    };
    WaterInto({2, 1});
    TListening::Watch = nullptr;
    ASSERT_TRUE(shownWhenTold.has_value());
    EXPECT_NE(*shownWhenTold, dry);
    EXPECT_EQ(*shownWhenTold, Shown(pipe.Left, pipe.Top + 25));
}

// K, W and P answer once a press, however long the key is held, and say
// that no game runs before the first one; so does a held arrow then.
TEST_F(AccessibleWindow, TheKeysThatSpeakAnswerOncePerPress)
{
    Listen();
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_W, Qt::Key_P})
        EXPECT_EQ(SaidAfter(key), QStringList{QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.")}) << key;
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 9000;
    const auto hold = [&](Qt::Key key) {
        Events.clear();
        Send(window, key, TStroke::Down, now += 500);
        for (const TStroke repeat : {TStroke::ClientRepeat, TStroke::ServerRepeat, TStroke::MarkedServerRepeat})
            Send(window, key, repeat, now += 40);
        Send(window, key, TStroke::Up, now += 40);
        return Said();
    };
    EXPECT_EQ(hold(Qt::Key_Left), QStringList{QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.")});
    StartOn({{{1, 1}, "START_RIGHT"}});
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_W, Qt::Key_P})
        EXPECT_EQ(hold(key).size(), 1) << key;
    // A held Z switches the wording once, and a repeat that reached the
    // announcer would switch nothing.
    EXPECT_EQ(hold(Qt::Key_Z).size(), 1);
    EXPECT_EQ(Spoken::Wording(), Spoken::TWording::Brief);
    Events.clear();
    EXPECT_TRUE(Form->Announcer()->KeyAsked(Qt::Key_Z, true));
    EXPECT_EQ(Spoken::Wording(), Spoken::TWording::Brief);
    EXPECT_EQ(Said(), QStringList{});
}

// Every time the game says is counted up to whole seconds: the start delay
// just after F2 and in its last second, and how long the water stays in
// its cell, the step that carries it on included.
TEST_F(AccessibleWindow, TheTimesOfTheWaterAreCountedUp)
{
    Timer1().blockSignals(true);
    Listen();
    Key(Qt::Key_F2);
    Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W), QStringList{QStringLiteral("Woda ruszy za 25 sekund.")});
    while (Form->StartDelay() > 1.0)
        Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W), QStringList{QStringLiteral("Woda ruszy za 1 sekundę.")});

    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    WaterInto({2, 1});
    while (Cell(2, 1).GetFillPos() < 45)
        Tick();
    // Five lines and the step out: 1.2 s at 200 ms a step.
    EXPECT_EQ(SaidAfter(Qt::Key_W),
              QStringList{QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma, wypłynie za 2 sekundy.")});
    while (!Cell(2, 1).IsFull())
        Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W),
              QStringList{QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma, wypłynie za 1 sekundę.")});
}

// M says the board at a glance: the source and where it opens, the drain
// and where it takes water, the obstacles, each by its place.
TEST_F(AccessibleWindow, MSaysTheBoardAtAGlance)
{
    Listen();
    StartOn({{{12, 1}, "START_RIGHT"}, {{4, 8}, "END_LEFT"}, {{13, 6}, "BLOCK"}, {{2, 0}, "BLOCK"}});
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral(
                                        "Źródło kolumna 13, wiersz 2, wylot w prawo. Odpływ kolumna 5, wiersz 9, "
                                        "wlot z lewej. 2 przeszkody. Kolumna 3, wiersz 1. Kolumna 14, wiersz 7.")});
    StartOn({{{3, 3}, "START_TOP"}, {{9, 2}, "END_BOTTOM"}, {{0, 9}, "BLOCK"}});
    Key(Qt::Key_F3);
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral(
                                        "Gra wstrzymana. Źródło kolumna 4, wiersz 4, wylot w górę. Odpływ kolumna 10, "
                                        "wiersz 3, wlot z dołu. 1 przeszkoda. Kolumna 1, wiersz 10.")});
    StartOn({{{3, 3}, "START_LEFT"}, {{9, 2}, "END_TOP"}});
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral("Źródło kolumna 4, wiersz 4, wylot w lewo. Odpływ "
                                                               "kolumna 10, wiersz 3, wlot z góry. Brak przeszkód.")});
}

// R says where the pipeline laid from the source ends, L takes the cursor
// there and O in front of the drain, told as any move of the cursor.
TEST_F(AccessibleWindow, RSaysWhereThePipelineEndsAndLAndOGoThere)
{
    Listen();
    struct Case {
        const char* Name;
        TBoard Board;
        const char* Said;
        TCell Cursor;  // where L takes the cursor
    };
    Case cases[] = {
        {"nothing laid", BoardOf({{{2, 2}, "START_RIGHT"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole kolumna 4, wiersz 3, od lewej, puste pole.",
         {3, 2}},
        {"a bend into an obstacle",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
                  {{4, 3}, "BLOCK"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg ma 2 elementy. Woda wypłynie na pole kolumna 5, wiersz 4, od góry, przeszkoda.", {4, 3}},
        {"a piece the wrong way round",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_TOP_BOTTOM"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole kolumna 4, wiersz 3, od lewej, rura pionowa.",
         {3, 2}},
        {"over the edge",
         BoardOf({{{12, 0}, "START_RIGHT"}, {{13, 0}, "ELEMENT_LEFT_RIGHT"}, {{2, 7}, "END_LEFT"}}),
         "Rurociąg ma 1 element. Woda wypłynie za krawędź planszy z pola kolumna 14, wiersz 1.", {13, 0}},
        {"into the drain",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_LEFT_RIGHT"},
                  {{5, 2}, "END_LEFT"}}),
         "Rurociąg dochodzi do odpływu, ma 2 elementy.", {5, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOn(std::move(c.Board));
        EXPECT_EQ(SaidAfter(Qt::Key_R), QStringList{QString::fromUtf8(c.Said)});
        LetTheCursorStand();
        Events.clear();
        Key(Qt::Key_L);
        ASSERT_EQ(Seam->CursorCell(), c.Cursor);
        ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
        EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(c.Cursor.Column, c.Cursor.Row));
    }
    LetTheCursorStand();
    Events.clear();
    Key(Qt::Key_O);
    EXPECT_EQ(Seam->CursorCell(), (TCell{4, 2}));
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(4, 2));
    // Pressed again where the cursor stands, O moves no focus, which a
    // screen reader would pass over in silence: the cell is said.
    LetTheCursorStand();
    Events.clear();
    EXPECT_EQ(SaidAfter(Qt::Key_O), QStringList{QStringLiteral("rura pozioma, sucha, kolumna 5, wiersz 3.")});
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());
    // Once the window has been left, the screen reader's focus is
    // elsewhere: O leads it back to the cell.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    LetTheCursorStand();
    Events.clear();
    EXPECT_EQ(SaidAfter(Qt::Key_O), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(4, 2));
}

// Every key answers: before the first game that no game runs and F2 starts
// one; while paused, the arrows go over the board and Space says F3
// resumes; after the end, the arrows go over the last board, Space says F2
// starts a new game and P repeats the result.
TEST_F(AccessibleWindow, EveryKeyAnswersBeforeAGameWhilePausedAndAfterTheEnd)
{
    Listen();
    const QString noGame = QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.");
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return,
                              Qt::Key_F3, Qt::Key_L, Qt::Key_O, Qt::Key_K, Qt::Key_W, Qt::Key_P, Qt::Key_M, Qt::Key_R})
        EXPECT_EQ(SaidAfter(key), QStringList{noGame}) << key;
    EXPECT_FALSE(Seam->CursorShown());
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());

    StartOn({{{2, 2}, "START_RIGHT"}, {{9, 7}, "END_TOP"}});
    Key(Qt::Key_F3);
    const QString paused = QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        EXPECT_EQ(SaidAfter(key), QStringList{paused}) << key;
    EXPECT_TRUE(SaidAfter(Qt::Key_K).value(0).startsWith(QStringLiteral("Gra wstrzymana. Następny ")));
    EXPECT_EQ(SaidAfter(Qt::Key_R), QStringList{QStringLiteral(
                                        "Gra wstrzymana. Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole "
                                        "kolumna 4, wiersz 3, od lewej, puste pole.")});
    EXPECT_EQ(SaidAfter(Qt::Key_Down), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(3, 2));
    EXPECT_TRUE(Cell(3, 2).GetBare());

    Key(Qt::Key_F3);
    TickUntilEnd();
    ASSERT_EQ(Form->GameState(), TGameState::NoGame);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_F3})
        EXPECT_EQ(SaidAfter(key), QStringList{noGame}) << key;
    const QString result = QStringLiteral(
        "Koniec gry, woda wyciekła na pole kolumna 4, wiersz 3, od lewej. Zdobyte punkty 0.");
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{result});
    LetTheCursorStand();
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(3, 2));
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Name, QStringLiteral("puste pole"));
}

// The result, which a screen reader stops saying at a key, is told again
// once the keys are up when a key was held as the box appeared (with or
// without the window system's repeats inside the box) or pressed in the
// box's first half second; not for a key pressed later, when the result
// has been heard.  P in the box says it, once a press however long it is
// held.
TEST_F(AccessibleWindow, TheResultIsToldAgainOnceTheKeysOfItsFirstMomentsAreUp)
{
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    const QString result =
        QStringLiteral("Koniec gry, woda wyciekła na pole kolumna 4, wiersz 3, od lewej. Zdobyte punkty 0.");
    enum class TWhen { Never, HeldWithRepeats, HeldWithoutRepeats, PressedAtOnce, PressedLater };
    const struct {
        TWhen Key;
        const char* Name;
        bool ToldAgain;
    } cases[] = {
        {TWhen::Never, "no key", false},
        {TWhen::HeldWithRepeats, "a key held, repeating in the box", true},
        {TWhen::HeldWithoutRepeats, "a key held, let up in the box without a repeat", true},
        {TWhen::PressedAtOnce, "a key pressed in the box's first half second", true},
        {TWhen::PressedLater, "a key pressed later", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOn({{{2, 2}, "START_RIGHT"}});
        Listen();
        std::uint64_t now = 50000;
        const bool held = c.Key == TWhen::HeldWithRepeats || c.Key == TWhen::HeldWithoutRepeats;
        if (held)
            Send(Form->windowHandle(), Qt::Key_Left, TStroke::Down, now);
        QStringList whileDown, afterUp, afterP, afterHeldP;
        OpenAndCloseModal([this] { TickUntilEnd(); },
                          [&](QWidget* shown) {
                              QWindow* window = shown->windowHandle();
                              Events.clear();
                              if (c.Key == TWhen::HeldWithRepeats)
                                  for (int i = 0; i < 5; ++i)
                                      Send(window, Qt::Key_Left, TStroke::ServerRepeat, now += 40);
                              if (c.Key == TWhen::PressedAtOnce) {
                                  Wait(30);
                                  Send(window, Qt::Key_Left, TStroke::Down, now += 30);
                              }
                              if (c.Key == TWhen::PressedLater) {
                                  Wait(TScreenReaderAnnouncer::ResultFirstMoments + 100);
                                  Send(window, Qt::Key_Left, TStroke::Down, now += 600);
                              }
                              Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
                              whileDown = Said();
                              if (held)
                                  Send(window, Qt::Key_Left, TStroke::Up, now += 40);
                              if (c.Key == TWhen::PressedAtOnce || c.Key == TWhen::PressedLater)
                                  Send(window, Qt::Key_Left, TStroke::Up, now += 40);
                              Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
                              afterUp = Said();
                              Events.clear();
                              Send(window, Qt::Key_P, TStroke::Tap, now += 500);
                              afterP = Said();
                              Events.clear();
                              Send(window, Qt::Key_P, TStroke::Down, now += 500);
                              for (int i = 0; i < 5; ++i)
                                  Send(window, Qt::Key_P, TStroke::ServerRepeat, now += 40);
                              Send(window, Qt::Key_P, TStroke::Up, now += 40);
                              Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
                              afterHeldP = Said();
                          });
        EXPECT_EQ(whileDown, QStringList{});
        EXPECT_EQ(afterUp, c.ToldAgain ? QStringList{result} : QStringList{});
        EXPECT_EQ(afterP, QStringList{result});
        EXPECT_EQ(afterHeldP, QStringList{result});
        Listening.reset();
    }
}


TEST_F(AccessibleWindow, TheResultOfAGameIsReadAsSpoken)
{
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "END_LEFT"}, {{5, 5}, "ELEMENT_CROSS"}});
    Listen();
    QStringList texts;
    QString drawn, status, description;
    OpenAndCloseModal([&] { TickUntilEnd(); },
                      [&](QWidget* shown) {
                          drawn = static_cast<QMessageBox*>(shown)->text();
                          QAccessibleInterface* boxNode = QAccessible::queryAccessibleInterface(shown);
                          description = boxNode->text(QAccessible::Description);
                          for (int i = 0; i < boxNode->childCount(); ++i)
                              texts << TextsBelow(boxNode->child(i));
                          status = Status()->text(QAccessible::Name);
                      });
    EXPECT_EQ(drawn, QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: 1800"));
    // Behind the box the status line still shows the game's score, and the
    // status bar says so; once the box is gone, it asks for a new game.
    EXPECT_EQ(status, QStringLiteral("Zdobyte punkty 1800, Poziom początkujący"));
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    // The text as spoken, once among the box's labels; Orca 48 reads a
    // dialog's description before its labels, so on Qt 6.8 the box says
    // the same words as its own description.
    const QString spoken =
        QStringLiteral("Koniec gry, wygrana, woda w odpływie. 1 suchy element kosztował 200 punktów. Zdobyte punkty 1800.");
    EXPECT_EQ(texts.count(spoken), 1) << texts.join(" | ").toStdString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    EXPECT_EQ(description, spoken);
#else
    EXPECT_NE(description, spoken);
#endif
    EXPECT_TRUE(texts.contains(QStringLiteral("OK"))) << texts.join(" | ").toStdString();
}

// What a key that plays answers when it cannot play: in a running game
// with no cursor, Space and Enter say how to show it; in a paused game
// with the cursor shown, Space says the pause and how to resume.
TEST_F(AccessibleWindow, SpaceAndEnterSayWhyTheyLaidNothing)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    Listen();
    ASSERT_FALSE(Seam->CursorShown());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        EXPECT_EQ(SaidAfter(key), QStringList{QStringLiteral("Strzałki pokazują kursor na planszy.")}) << key;
    CursorTo({8, 8});
    Key(Qt::Key_F3);
    ASSERT_EQ(Form->GameState(), TGameState::Paused);
    ASSERT_TRUE(Seam->CursorShown());
    const QString paused = QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.");
    EXPECT_EQ(SaidAfter(Qt::Key_Space), QStringList{paused});
    EXPECT_EQ(SaidAfter(Qt::Key_Return), QStringList{paused});
    EXPECT_EQ(Cell(8, 8).GetName(), "ELEMENT_EMPTY");
}

// Once the box with the result has gone, the keys are the window's again:
// a key held and let go there tells no result again, and P says it as the
// window's own answer, once.
TEST_F(AccessibleWindow, TheResultBoxTakesItsKeysAlongWhenItGoes)
{
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    StartOn({{{2, 2}, "START_RIGHT"}});
    Listen();
    OpenAndCloseModal([this] { TickUntilEnd(); });
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 90000;
    Events.clear();
    Send(window, Qt::Key_Left, TStroke::Down, now);
    for (int i = 0; i < 3; ++i)
        Send(window, Qt::Key_Left, TStroke::ServerRepeat, now += 40);
    Send(window, Qt::Key_Left, TStroke::Up, now += 40);
    Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
    for (const QString& said : Said())
        EXPECT_FALSE(said.startsWith(QStringLiteral("Koniec gry"))) << said.toStdString();
    Events.clear();
    Send(window, Qt::Key_P, TStroke::Tap, now += 500);
    Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
    ASSERT_EQ(Said().size(), 1);
    EXPECT_TRUE(Said()[0].startsWith(QStringLiteral("Koniec gry"))) << Said()[0].toStdString();
}

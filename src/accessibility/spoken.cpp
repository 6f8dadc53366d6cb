/*
 * Puts the state of the game into Polish sentences for speech, in a full or a brief wording. The
 * wording is one value shared by all callers and read each time a text is made, so a change shows
 * in the next text and not in those already handed out. The names of elements come from one table
 * keyed by kind and openings; ElementName reads it, and the answers about the board, the queue,
 * the pipeline and the water are built on it. Those answers only read the game, and first check
 * that there is one to speak of.
 */
#include "accessibility/spoken.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

Spoken::TWording ChosenWording = Spoken::TWording::Full;

bool Brief()
{
    return ChosenWording == Spoken::TWording::Brief;
}

// What an element is, as far as its name goes.
enum class TKind { Empty, Obstacle, Source, Drain, Pipe };

TKind KindOf(const TGridElement& element)
{
    // Source and drain are settled first, so the later tests need not tell them apart from pipes.
    // Of the bare elements the replaceable ones are empty ground and the others obstacles; what is
    // left is a pipe.
    if (element.GetIsStart())
        return TKind::Source;
    if (element.GetIsEnd())
        return TKind::Drain;
    if (element.GetBare())
        return element.GetReplaceable() ? TKind::Empty : TKind::Obstacle;
    return TKind::Pipe;
}

// The openings as bits, so that a row of the table names one set of them.
constexpr unsigned L = 1, T = 2, R = 4, B = 8;

unsigned Openings(const TGridElement& element)
{
    // A piece open to the left and right gives 1 | 4 = 5, which is what a row written as L | R
    // holds.
    return (element.IsOpen(TSide::Left) ? L : 0) | (element.IsOpen(TSide::Top) ? T : 0) |
           (element.IsOpen(TSide::Right) ? R : 0) | (element.IsOpen(TSide::Bottom) ? B : 0);
}

// How the water in an element is told after its name.
enum class TWaterWords {
    None,      // no word: empty ground, an obstacle, the source
    Drain,     // ", z wodą" once the water is in it
    Feminine,  // ", sucha" or ", z wodą"
    Neuter,    // ", suche" or ", z wodą"
    Cross,     // ", suchy", ", woda w jednym kanale", ", woda w obu kanałach"
};

// The names of sources and drains follow a pattern that KindAndOpening cuts apart: in Name a comma
// and a space stand before the opening, in BriefName the first space does. A changed row has to
// keep to it, so the kind must stay a single word in the brief form. The texts are UTF-8 and go
// through fromUtf8 before use.
struct TNameRow {
    TKind Kind;
    unsigned Openings;
    const char* Name;
    const char* BriefName;
    TWaterWords Water;
};

// Every element the game makes, by its kind and its openings.
constexpr TNameRow Names[] = {
    {TKind::Empty, 0, "puste pole", "puste", TWaterWords::None},
    {TKind::Obstacle, 0, "przeszkoda", "przeszkoda", TWaterWords::None},
    {TKind::Source, L, "źródło, wylot w lewo", "źródło w lewo", TWaterWords::None},
    {TKind::Source, T, "źródło, wylot w górę", "źródło w górę", TWaterWords::None},
    {TKind::Source, R, "źródło, wylot w prawo", "źródło w prawo", TWaterWords::None},
    {TKind::Source, B, "źródło, wylot w dół", "źródło w dół", TWaterWords::None},
    {TKind::Drain, L, "odpływ, wlot z lewej", "odpływ z lewej", TWaterWords::Drain},
    {TKind::Drain, T, "odpływ, wlot z góry", "odpływ z góry", TWaterWords::Drain},
    {TKind::Drain, R, "odpływ, wlot z prawej", "odpływ z prawej", TWaterWords::Drain},
    {TKind::Drain, B, "odpływ, wlot z dołu", "odpływ z dołu", TWaterWords::Drain},
    {TKind::Pipe, L | R, "rura pozioma", "pozioma", TWaterWords::Feminine},
    {TKind::Pipe, T | B, "rura pionowa", "pionowa", TWaterWords::Feminine},
    {TKind::Pipe, L | T, "kolano lewo góra", "lewo góra", TWaterWords::Neuter},
    {TKind::Pipe, L | B, "kolano lewo dół", "lewo dół", TWaterWords::Neuter},
    {TKind::Pipe, R | T, "kolano prawo góra", "prawo góra", TWaterWords::Neuter},
    {TKind::Pipe, R | B, "kolano prawo dół", "prawo dół", TWaterWords::Neuter},
    {TKind::Pipe, L | T | R | B, "krzyżak", "krzyżak", TWaterWords::Cross},
};

const TNameRow* RowOf(const TGridElement& element)
{
    const TKind kind = KindOf(element);
    const unsigned openings = Openings(element);
    // Kind and openings must both match, since openings alone are ambiguous: L belongs to a source
    // and to a drain. A null result means that no row fits, and callers have to check for it.
    const auto row = std::find_if(std::begin(Names), std::end(Names),
                                  [&](const TNameRow& r) { return r.Kind == kind && r.Openings == openings; });
    return row == std::end(Names) ? nullptr : row;
}

// The channels of a cross the water has been in: the completed passes and
// the one under way.
int WetChannels(const TGridElement& element)
{
    // A cross with one completed pass that is filling again counts 1 + 1 = 2. A full element adds
    // nothing here, so a finished pass is not counted twice. The sum is capped at 2 because the
    // words know only two channels.
    const bool underWay = element.GetEntryDir() != TDir::None && !element.IsFull();
    return std::min(2, int(element.GetPassCount()) + int(underWay));
}

QString WaterWords(const TGridElement& element, TWaterWords words)
{
    // An entry direction is enough to count as wet, so an element that has just begun to fill is
    // already told with water.
    const bool wet = element.GetEntryDir() != TDir::None;
    if (Brief()) {
        // A dry piece is the rule; only water is news.
        if (words == TWaterWords::None || !wet)
            return {};
        if (words != TWaterWords::Cross)
            return QStringLiteral(", woda");
        return WetChannels(element) < 2 ? QStringLiteral(", woda w jednym kanale") : QStringLiteral(", woda w obu");
    }
    // The dry word agrees with the gender of the noun in the full name: "sucha" for "rura",
    // "suche" for "kolano", "suchy" for "krzyżak". A dry drain gets no word.
    switch (words) {
    case TWaterWords::None: return {};
    case TWaterWords::Drain: return wet ? QStringLiteral(", z wodą") : QString();
    case TWaterWords::Feminine: return wet ? QStringLiteral(", z wodą") : QStringLiteral(", sucha");
    case TWaterWords::Neuter: return wet ? QStringLiteral(", z wodą") : QStringLiteral(", suche");
    case TWaterWords::Cross:
        switch (WetChannels(element)) {
        case 0: return QStringLiteral(", suchy");
        case 1: return QStringLiteral(", woda w jednym kanale");
        default: return QStringLiteral(", woda w obu kanałach");
        }
    }
    return {};
}

// The Polish noun for a count: "1 sekunda", "2 sekundy", "5 sekund", "22
// sekundy", "12 sekund".
const char* Plural(int count, const char* one, const char* few, const char* many)
{
    // The tens digit sorts out the teens: 12 and 112 both give 1 here and take the many form in
    // spite of their final 2, while 22 gives 2 and takes the few form. Only exactly 1 is singular,
    // so 0 and 21 take the many form as well.
    const int tens = count % 100 / 10;
    const int ones = count % 10;
    if (count == 1)
        return one;
    return tens != 1 && ones >= 2 && ones <= 4 ? few : many;
}

QString Counted(int count, const char* one, const char* few, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(Plural(count, one, few, many)));
}

QString NoGame()
{
    return Brief() ? QStringLiteral("Gra nie trwa, F2 zaczyna.")
                   : QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.");
}

// The side of a cell something comes in by: "od lewej", ...
QString FromSide(TSide side)
{
    switch (side) {
    case TSide::Left: return QStringLiteral("od lewej");
    case TSide::Top: return QStringLiteral("od góry");
    case TSide::Right: return QStringLiteral("od prawej");
    case TSide::Bottom: return QStringLiteral("od dołu");
    case TSide::None: break;
    }
    return {};
}

// An element's kind and its opening, as "źródło" and "wylot w prawo"
// (briefly "w prawo").
std::pair<QString, QString> KindAndOpening(const TGridElement& element)
{
    const QString name = Spoken::ElementName(element, false);
    // The separator depends on the wording: "źródło, wylot w prawo" is cut at the comma and two
    // characters are skipped, "źródło w prawo" is cut at the first space and one is skipped.
    // Without a separator the index is -1, for which left returns the whole name, and the opening
    // stays empty.
    const qsizetype split = name.indexOf(Brief() ? QStringLiteral(" ") : QStringLiteral(", "));
    return {name.left(split), split < 0 ? QString() : name.mid(split + (Brief() ? 1 : 2))};
}

QString Capitalized(const QString& text)
{
    // A text that starts with a digit, such as the brief place "8, 7", comes out unchanged.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// What is said before an answer while the game is paused.
QString PausedPrefix(TGameState state)
{
    // The prefix ends in a space and is empty in the other states, so callers put it straight
    // before their sentence without looking at the state themselves.
    if (state != TGameState::Paused)
        return {};
    return Brief() ? QStringLiteral("Pauza. ") : QStringLiteral("Gra wstrzymana. ");
}

// A slower pace after the level: ", tempo półtora raza wolniej"; nothing
// at the normal pace.
QString PacedWords(TPace pace)
{
    // The text brings its own leading comma, so it can be appended to a level at whatever pace.
    return pace == TPace::Normal ? QString() : QStringLiteral(", tempo ") + PaceWord(pace);
}

QString Score(std::int32_t score)
{
    return QStringLiteral("Punkty %1.").arg(score);
}

}  // namespace

namespace Spoken {

TWording Wording()
{
    return ChosenWording;
}

void SetWording(TWording wording)
{
    ChosenWording = wording;
}

QString WordingChosen(TWording wording)
{
    // Goes by the argument and not by the wording in use, so the answer is the same before and
    // after SetWording. The example has the order and form of a brief CellPlace.
    return wording == TWording::Brief
               ? QStringLiteral("Mowa zwięzła. Miejsce to kolumna i wiersz, na przykład 8, 7.")
               : QStringLiteral("Mowa pełna.");
}

QString ElementName(const TGridElement& element, bool withWater)
{
    // Every element the rules make has a row; a shape without one has no
    // name rather than a wrong one.
    const TNameRow* row = RowOf(element);
    if (!row)
        return {};
    // The water words bring their own comma. Callers that name a piece in the queue, or that have
    // already said where the water is, ask for the name without them.
    const QString name = QString::fromUtf8(Brief() ? row->BriefName : row->Name);
    return withWater ? name + WaterWords(element, row->Water) : name;
}

QString CellPlace(TCell cell)
{
    // Cells count from zero and are spoken from one: column 7, row 6 is told as "8, 7". The column
    // always comes first.
    if (Brief())
        return QStringLiteral("%1, %2").arg(cell.Column + 1).arg(cell.Row + 1);
    return QStringLiteral("kolumna %1, wiersz %2").arg(cell.Column + 1).arg(cell.Row + 1);
}

QString CellName(const TGridElement& element, TCell cell)
{
    // Name and description share the work: briefly the place belongs to the name and
    // CellDescription is empty, in full it stands only in the description. Changing one without
    // the other would tell the place twice or not at all.
    return Brief() ? ElementName(element) + QStringLiteral(", ") + CellPlace(cell) : ElementName(element);
}

QString CellDescription(TCell cell)
{
    return Brief() ? QString() : CellPlace(cell);
}

QString CellNow(const TGridElement& element, TCell cell)
{
    // Unlike CellName, this carries the place in both wordings, because it is a sentence of its
    // own with no description beside it.
    return ElementName(element) + QStringLiteral(", ") + CellPlace(cell) + QStringLiteral(".");
}

QString InCell(TCell cell)
{
    // The full form is in the locative case so that it can follow "Woda" within a sentence; the
    // brief one is only numbers and needs no case.
    if (Brief())
        return CellPlace(cell);
    return QStringLiteral("w kolumnie %1, wierszu %2").arg(cell.Column + 1).arg(cell.Row + 1);
}

QString Seconds(int seconds)
{
    // The singular is the accusative "sekundę", because the sentences here put the count after
    // "za".
    return Counted(seconds, "sekundę", "sekundy", "sekund");
}

// Rounds up and never goes below 1: 3.2 gives 4, 3.0000001 gives 3, and zero or less gives 1, so
// no wait is told as zero seconds.
int WholeSeconds(double seconds)
{
    // A hair above a whole number is the arithmetic of the clock, not a
    // second more.
    return std::max(1, int(std::ceil(seconds - 1e-6)));
}

QString StatusLine(const TStatusLine& line)
{
    // The status line has a single form for both wordings. NoGame leaves the switch for the text
    // at the end.
    switch (line.State) {
    case TGameState::Running:
        return QStringLiteral("Zdobyte punkty %1, Poziom %2").arg(line.Score).arg(LevelWord(line.Level)) +
               PacedWords(line.Pace);
    case TGameState::Paused: return QStringLiteral("Gra wstrzymana, naciśnij F3 aby wznowić.");
    case TGameState::NoGame: break;
    }
    return QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
}

QString BoardName()
{
    return QStringLiteral("Plansza");
}

QString BoardDescription()
{
    // The brief text has to explain what the two numbers of a place mean, since cells then say
    // nothing but the numbers. With Z each text offers the other wording. The keys are written
    // into both texts, so a changed shortcut must be changed in each.
    if (Brief())
        return QStringLiteral("%1 kolumn, %2 wierszy, miejsce to kolumna i wiersz. F2 nowa gra, F1 zasady. "
                              "Strzałki, spacja lub Enter kładzie. K kolejka, W woda, P punkty, M plansza, "
                              "R koniec rurociągu, L na jego koniec, O przed odpływ, T tempo, Z mowa pełna, D dźwięki.")
            .arg(Columns)
            .arg(Rows);
    return QStringLiteral("%1 kolumn, %2 wierszy. F2 zaczyna nową grę, F1 pokazuje zasady. Strzałki przesuwają "
                          "kursor, spacja lub Enter kładzie następny element. K mówi kolejkę, W wodę, P punkty, "
                          "M planszę, R koniec rurociągu. L przenosi kursor na koniec rurociągu, O przed odpływ. "
                          "T zmienia tempo następnej gry, Z mowę na zwięzłą, D włącza dźwięki.")
        .arg(Columns)
        .arg(Rows);
}

QString QueueName()
{
    return QStringLiteral("Kolejka elementów");
}

QString QueueDescription()
{
    return QStringLiteral("od góry, na dole następny element do ułożenia");
}

QString QueueItemName(std::size_t position, const TGridElement* piece)
{
    // A null piece stands for an empty slot and is answered before anything reads it.
    if (!piece)
        return QStringLiteral("puste miejsce");
    const QString name = ElementName(*piece, false);
    return position == 0 ? QStringLiteral("następny ") + name : name;
}

QString QueueItemDescription(std::size_t position)
{
    // Position 0 is the head of the queue and has words of its own; the others count from one, so
    // position 1 is told as "2. do ułożenia".
    return position == 0 ? QStringLiteral("następny do ułożenia")
                         : QStringLiteral("w kolejce, %1. do ułożenia").arg(position + 1);
}

QString NewGame(TLevel level, TPace pace, double startDelay)
{
    const QString paced = PacedWords(pace);
    if (Brief())
        return QStringLiteral("Nowa gra, %1%2. Woda za %3.")
            .arg(LevelWord(level), paced, Seconds(WholeSeconds(startDelay)));
    // Given several strings at once, arg fills all the markers in one pass, so nothing inside an
    // inserted text can be taken for a marker. The delay is in seconds: 4.5 is told as "5 sekund".
    return QStringLiteral("Nowa gra, poziom %1%2. Woda ruszy za %3.")
        .arg(LevelWord(level), paced, Seconds(WholeSeconds(startDelay)));
}

QString PaceChosen(TPace pace)
{
    // After "w tempie" the pace has to be an adjective, "wolniejszym", so the adverb used after a
    // level would not fit and the sentences are written out whole.
    switch (pace) {
    case TPace::Normal: break;
    case TPace::Slower: return QStringLiteral("Następna gra w tempie półtora raza wolniejszym.");
    case TPace::Slowest: return QStringLiteral("Następna gra w tempie dwa razy wolniejszym.");
    }
    return QStringLiteral("Następna gra w zwykłym tempie.");
}

QString SoundsChosen(bool on)
{
    if (Brief())
        return on ? QStringLiteral("Z dźwiękami.") : QStringLiteral("Bez dźwięków.");
    return on ? QStringLiteral("Dźwięki włączone.") : QStringLiteral("Dźwięki wyłączone.");
}

QString NoSoundOutput()
{
    return Brief() ? QStringLiteral("Brak wyjścia dźwięku.")
                   : QStringLiteral("Nie ma wyjścia dźwięku, dźwięki zostają wyłączone.");
}

QString Laid(const TGridElement& piece, int cost, std::int32_t score, const TGridElement& next)
{
    // Briefly the piece laid goes unsaid: the player heard it as the next.
    if (Brief())
        return (cost > 0 ? QStringLiteral("Koszt %1, masz %2. ").arg(cost).arg(score) : QString()) +
               QStringLiteral("Teraz ") + ElementName(next, false) + QStringLiteral(".");
    QString text = QStringLiteral("Leży ") + ElementName(piece, false) + QStringLiteral(".");
    // A cost of zero or less goes unsaid in both wordings, and the score is then left out with it.
    if (cost > 0)
        text += QStringLiteral(" Zakrycie kosztowało %1 punktów, masz %2.").arg(cost).arg(score);
    return text + QStringLiteral(" Następny ") + ElementName(next, false) + QStringLiteral(".");
}

QString Refused(TRefusal why)
{
    // Each reason returns from this switch, so the texts below serve the full wording. None gives
    // an empty text in both.
    if (Brief())
        switch (why) {
        case TRefusal::Source: return QStringLiteral("Tu źródło.");
        case TRefusal::Drain: return QStringLiteral("Tu odpływ.");
        case TRefusal::Obstacle: return QStringLiteral("Tu przeszkoda.");
        case TRefusal::Wet: return QStringLiteral("Tu jest woda.");
        case TRefusal::NoGame: return QStringLiteral("Gra nie trwa.");
        case TRefusal::OffBoard: return QStringLiteral("Poza planszą.");
        case TRefusal::None: return {};
        }
    switch (why) {
    case TRefusal::Source: return QStringLiteral("Nie można położyć, tu jest źródło.");
    case TRefusal::Drain: return QStringLiteral("Nie można położyć, tu jest odpływ.");
    case TRefusal::Obstacle: return QStringLiteral("Nie można położyć, tu jest przeszkoda.");
    case TRefusal::Wet: return QStringLiteral("Nie można położyć, w tym elemencie jest woda.");
    case TRefusal::NoGame: return QStringLiteral("Nie można położyć, gra nie trwa.");
    case TRefusal::OffBoard: return QStringLiteral("Nie można położyć poza planszą.");
    case TRefusal::None: return {};
    }
    return {};
}

QString Edge()
{
    return Brief() ? QStringLiteral("Krawędź.") : QStringLiteral("Krawędź planszy.");
}

QString Paused()
{
    return Brief() ? QStringLiteral("Pauza, F3 wznawia.") : QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.");
}

QString Resumed()
{
    return Brief() ? QStringLiteral("Wznowiona.") : QStringLiteral("Gra wznowiona.");
}

QString WaterStarted()
{
    return Brief() ? QStringLiteral("Woda ruszyła.") : QStringLiteral("Woda ruszyła ze źródła.");
}

// Has to be told while the pass count still holds only earlier passes: a cross whose first pass
// was already counted would be told as "drugi kanał". The cursor is mentioned only in the full
// wording and never for the drain.
QString WaterEntered(const TGridElement& element, TCell cell, bool underCursor, std::int32_t score)
{
    // Briefly the place alone: the player laid the piece there.
    if (Brief() && !element.GetIsEnd()) {
        // Four openings mean a cross, and a completed pass means that the water is now in its
        // other channel.
        const bool secondPass = element.OpeningCount() == 4 && element.GetPassCount() > 0;
        return QStringLiteral("Woda ") + CellPlace(cell) + (secondPass ? QStringLiteral(", drugi kanał. ") : QStringLiteral(". ")) +
               Score(score);
    }
    // The drain comes here in the brief wording too and is told without its place. Another element
    // gives, for example, "Woda w kolumnie 8, wierszu 7, pod kursorem, rura pozioma. Punkty 120."
    const QString where = element.GetIsEnd() ? QStringLiteral("Woda w odpływie")
                                             : QStringLiteral("Woda ") + InCell(cell) +
                                              (underCursor ? QStringLiteral(", pod kursorem, ") : QStringLiteral(", ")) +
                                              ElementName(element, false);
    const bool secondPass = element.OpeningCount() == 4 && element.GetPassCount() > 0;
    return where + (secondPass ? QStringLiteral(", drugi kanał. ") : QStringLiteral(". ")) + Score(score);
}

QString Result(const TOutcome& outcome, std::int32_t score, TPace pace)
{
    QString text;
    // The order of the cases matters: only after a win is ruled out does the next cell say where
    // the water leaked. If that cell lies off the board it has no place to name, so the last cell
    // is named instead.
    if (outcome.Won)
        text = QStringLiteral("Koniec gry, wygrana, woda w odpływie.");
    else if (OnBoard(outcome.Next))
        text = QStringLiteral("Koniec gry, woda wyciekła na pole %1, %2.").arg(CellPlace(outcome.Next), FromSide(outcome.By));
    else
        text = QStringLiteral("Koniec gry, woda wyciekła za krawędź planszy z pola %1.").arg(CellPlace(outcome.Last));
    // Noun and verb both follow the count: "1 suchy element kosztował", "3 suche elementy
    // kosztowały", "5 suchych elementów kosztowało". Without dry pieces the whole sentence is left
    // out.
    if (outcome.DryPieces > 0)
        text += QStringLiteral(" %1 %2 %3 punktów.")
                    .arg(Counted(outcome.DryPieces, "suchy element", "suche elementy", "suchych elementów"))
                    .arg(QString::fromUtf8(Plural(outcome.DryPieces, "kosztował", "kosztowały", "kosztowało")))
                    .arg(outcome.Settled);
    text += QStringLiteral(" Zdobyte punkty %1.").arg(score);
    if (pace != TPace::Normal)
        text += QStringLiteral(" Tempo ") + PaceWord(pace) + QStringLiteral(".");
    return text;
}

QString NotNow(const TGame& game, bool cursorShown)
{
    // An empty answer means that nothing stands in the way: the game runs and the cursor is shown.
    // The state is looked at before the cursor, so a paused game is told as paused even when the
    // cursor is hidden.
    switch (game.State()) {
    case TGameState::NoGame: return NoGame();
    case TGameState::Paused: return Paused();
    case TGameState::Running: break;
    }
    if (cursorShown)
        return {};
    return Brief() ? QStringLiteral("Strzałki pokazują kursor.") : QStringLiteral("Strzałki pokazują kursor na planszy.");
}

QString NoDrain(const TGame& game)
{
    // Tells only whether there is a board. That the board has no drain is taken on the caller's
    // word and not looked up here.
    if (!game.HasBoard())
        return NoGame();
    return Brief() ? QStringLiteral("Brak odpływu.") : QStringLiteral("Na planszy nie ma odpływu.");
}

QString BoardNow(const TGame& game)
{
    // Asks for a board and not for a running game, so the answer is given in whatever state the
    // game is, as long as the board exists.
    if (!game.HasBoard())
        return NoGame();
    const TBoard& board = game.Board();
    QString source, drain;
    QStringList obstacles;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            const TCell cell{column, row};
            const TGridElement& element = board.At(cell);
            // The same test by which KindOf tells an obstacle. Obstacles are all collected, in
            // reading order, and are done with here.
            if (element.GetBare() && !element.GetReplaceable()) {
                obstacles << Capitalized(CellPlace(cell)) + QStringLiteral(".");
                continue;
            }
            // The first source and the first drain in reading order.
            QString* place = element.GetIsStart() ? &source : element.GetIsEnd() ? &drain : nullptr;
            // An empty text doubles as the mark for not found yet, so later sources or drains do
            // not replace the first.
            if (place && place->isEmpty()) {
                // Gives, for example, "Źródło kolumna 2, wiersz 3, wylot w prawo. " with a space
                // at the end, so the parts can be joined as they are. A source or drain that was
                // not found stays empty and leaves no gap.
                const auto [kind, opening] = KindAndOpening(element);
                *place = QStringLiteral("%1 %2, %3. ").arg(Capitalized(kind), CellPlace(cell), opening);
            }
        }
    if (Brief()) {
        // The obstacles as one list of places.
        const QString blockedBriefly =
            obstacles.isEmpty() ? QStringLiteral("Bez przeszkód.")
                                : QString::fromUtf8(obstacles.size() == 1 ? "Przeszkoda " : "Przeszkody ") +
                                      obstacles.join(QLatin1Char(' '));
        return PausedPrefix(game.State()) + source + drain + blockedBriefly;
    }
    // The count goes first, then each place as a sentence: "2 przeszkody. Kolumna 3, wiersz 4.
    // Kolumna 5, wiersz 6."
    const QString blocked = obstacles.isEmpty()
                                ? QStringLiteral("Brak przeszkód.")
                                : Counted(int(obstacles.size()), "przeszkoda", "przeszkody", "przeszkód") +
                                      QStringLiteral(". ") + obstacles.join(QLatin1Char(' '));
    return PausedPrefix(game.State()) + source + drain + blocked;
}

QString PipelineNow(const TGame& game)
{
    if (!game.HasBoard())
        return NoGame();
    const TPipelineEnd end = game.PipelineEnd();
    const QString pieces = Counted(end.Pieces, "element", "elementy", "elementów");
    // Briefly: the count and where the water goes next, nothing more.
    const bool brief = Brief();
    QString text;
    switch (end.How) {
    case TPipelineEnding::NoSource:
        text = brief ? QStringLiteral("Brak źródła.") : QStringLiteral("Na planszy nie ma źródła.");
        break;
    case TPipelineEnding::Drain:
        text = (brief ? QStringLiteral("Rurociąg do odpływu, %1.") : QStringLiteral("Rurociąg dochodzi do odpływu, ma %1."))
                   .arg(pieces);
        break;
    case TPipelineEnding::Loop:
        text = (brief ? QStringLiteral("Pętla, %1.") : QStringLiteral("Rurociąg ma %1 i zamyka się w pętli.")).arg(pieces);
        break;
    case TPipelineEnding::Leak:
        // The brief text ends in a comma and the full one in a full stop, because the part added
        // below continues the brief sentence but starts a new full one. Briefly it reads "Rurociąg
        // 4 elementy, dalej 8, 7, od lewej, puste."
        if (end.Pieces == 0)
            text = brief ? QStringLiteral("Rurociąg pusty,") : QStringLiteral("Rurociąg nie ma jeszcze elementów.");
        else
            text = (brief ? QStringLiteral("Rurociąg %1,") : QStringLiteral("Rurociąg ma %1.")).arg(pieces);
        // The board may be asked for the next cell only once that cell is known to lie on it;
        // otherwise the last cell is named, as the one the water leaves the board from.
        if (OnBoard(end.Next))
            text += (brief ? QStringLiteral(" dalej %1, %2, %3.") : QStringLiteral(" Woda wypłynie na pole %1, %2, %3."))
                        .arg(CellPlace(end.Next), FromSide(end.By), ElementName(game.Board().At(end.Next), false));
        else
            text += (brief ? QStringLiteral(" dalej krawędź z %1.")
                           : QStringLiteral(" Woda wypłynie za krawędź planszy z pola %1."))
                        .arg(CellPlace(end.Last));
        break;
    }
    return PausedPrefix(game.State()) + text;
}

QString QueueNow(const TGame& game)
{
    if (game.State() == TGameState::NoGame)
        return NoGame();
    const TQueue& queue = game.Queue();
    // Must come before the head is read, as an empty queue has none.
    if (queue.Size() == 0)
        return PausedPrefix(game.State()) + QStringLiteral("Kolejka jest pusta.");
    QStringList rest;
    // Starts at 1 because the head is spoken separately, before the rest.
    for (std::size_t i = 1; i < queue.Size(); ++i)
        rest << ElementName(queue.At(i), false);
    // Briefly the head is simply the first of one list, and only its first letter is raised:
    // "Pozioma, lewo góra, krzyżak."
    if (Brief())
        return PausedPrefix(game.State()) + Capitalized((QStringList{ElementName(queue.Head(), false)} + rest).join(QStringLiteral(", "))) +
               QStringLiteral(".");
    QString text = PausedPrefix(game.State()) + QStringLiteral("Następny ") + ElementName(queue.Head(), false);
    // With a single piece in the queue nothing follows the head, so "potem" is left out.
    if (!rest.isEmpty())
        text += QStringLiteral(", potem ") + rest.join(QStringLiteral(", "));
    return text + QStringLiteral(".");
}

QString WaterNow(const TGame& game)
{
    if (game.State() == TGameState::NoGame)
        return NoGame();
    const QString paused = PausedPrefix(game.State());
    // While the delay lasts the water has not set out, so the wait is told and its cell is not
    // looked at.
    if (game.StartDelay() > 0.0)
        return paused + (Brief() ? QStringLiteral("Woda za %1.") : QStringLiteral("Woda ruszy za %1."))
                            .arg(Seconds(WholeSeconds(game.StartDelay())));
    const TCell cell = game.Water().Cell();
    // Keeps a cell off the board from being used to look up an element.
    if (!OnBoard(cell))
        return paused + QStringLiteral("Woda wyciekła.");
    const TGridElement& element = game.Board().At(cell);
    // The lines left to fill, then the step that carries the water on.
    const int steps = std::max(0, element.GetFillEnd() - element.GetFillPos()) + 1;
    // The interval is in milliseconds, hence the division. With 20 lines left and an interval of
    // 200, 21 steps take 4.2 seconds, told as "5 sekund". With no lines left one step still
    // remains.
    if (Brief())
        return paused + QStringLiteral("Woda %1, dalej za %2.")
                            .arg(CellPlace(cell), Seconds(WholeSeconds(steps * game.Interval() / 1000.0)));
    return paused + QStringLiteral("Woda ") + InCell(cell) + QStringLiteral(", ") + ElementName(element, false) +
           QStringLiteral(", wypłynie za %1.").arg(Seconds(WholeSeconds(steps * game.Interval() / 1000.0)));
}

QString ScoreNow(const TGame& game)
{
    // With no game on, the result of the last one is told again if there is an outcome; the score
    // and pace read here must therefore still be those of that game.
    if (game.State() == TGameState::NoGame)
        return game.Outcome() ? Result(*game.Outcome(), game.Score(), game.Pace()) : NoGame();
    if (Brief())
        return PausedPrefix(game.State()) + Score(game.Score());
    // The first arg fills %1, the lowest marker, and the call with two strings then fills %2 and
    // %3 together. The pace sits right against the level because it brings its own comma.
    return PausedPrefix(game.State()) + QStringLiteral("Punkty %1, poziom %2%3.")
                                            .arg(game.Score())
                                            .arg(LevelWord(game.Level()), PacedWords(game.Pace()));
}

QString MenuItem(const QString& action)
{
    static const struct {
        const char* Action;
        const char* Said;
    } items[] = {
        {"Pauza1", "Wstrzymaj lub wznów grę"},
        {"Oprogramie1", "O programie"},
    };
    // The action's name has to match exactly, including case. An empty answer means that the table
    // holds no words for that item.
    for (const auto& item : items)
        if (action == QLatin1String(item.Action))
            return QString::fromUtf8(item.Said);
    return {};
}

}  // namespace Spoken

// The spoken words themselves, from the rules' numbers: seconds, times, the
// status line and the result.
#include "accessibility/windowfixture.h"

TEST(SpokenWords, SecondsTakeTheirPolishForm)
{
    const struct {
        int Seconds;
        const char* Said;
    } cases[] = {{1, "1 sekundę"},   {2, "2 sekundy"},   {4, "4 sekundy"},   {5, "5 sekund"},
                 {11, "11 sekund"},  {12, "12 sekund"},  {14, "14 sekund"},  {21, "21 sekund"},
                 {22, "22 sekundy"}, {25, "25 sekund"},  {112, "112 sekund"}, {124, "124 sekundy"}};
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::Seconds(c.Seconds), QString::fromUtf8(c.Said)) << c.Seconds;
}

// Every time the game says is counted up to whole seconds, never below one.
TEST(SpokenWords, TimesAreCountedUpToWholeSeconds)
{
    const struct {
        double Seconds;
        int Said;
    } cases[] = {{25.0, 25}, {24.8, 25}, {25.0 + 1e-9, 25}, {20.01, 21}, {1.2, 2}, {1.0, 1},
                 {0.2, 1},   {0.05, 1},  {1e-12, 1},        {0.0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::WholeSeconds(c.Seconds), c.Said) << c.Seconds;
}

// The status line and the result as they are spoken: the drawn texts'
// colons and dashes go.
TEST(SpokenWords, TheStatusLineAndTheResultWithoutPunctuationReadAloud)
{
    EXPECT_EQ(Spoken::StatusLine({TGameState::Running, 300, TLevel::Expert}),
              QStringLiteral("Zdobyte punkty 300, Poziom ekspert"));
    EXPECT_EQ(Spoken::StatusLine({TGameState::Running, -200, TLevel::Intermediate}),
              QStringLiteral("Zdobyte punkty -200, Poziom średniozaawansowany"));
    EXPECT_EQ(Spoken::StatusLine({TGameState::Running, 0, TLevel::Beginner, TPace::Slower}),
              QStringLiteral("Zdobyte punkty 0, Poziom początkujący, tempo półtora raza wolniej"));
    EXPECT_EQ(Spoken::StatusLine({TGameState::Paused}), QStringLiteral("Gra wstrzymana, naciśnij F3 aby wznowić."));
    EXPECT_EQ(Spoken::StatusLine({TGameState::NoGame}), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
}

// A game at a slower pace says it as it starts and in its result; at the
// normal pace nothing is said of it.
TEST(SpokenWords, ASlowerPaceIsSaidAtTheStartAndInTheResult)
{
    const struct {
        TPace Pace;
        double Delay;
        const char* Start;
        const char* Chosen;
        const char* ResultEnd;
    } cases[] = {
        {TPace::Normal, 25.0, "Nowa gra, poziom początkujący. Woda ruszy za 25 sekund.", "Następna gra w zwykłym tempie.",
         "Zdobyte punkty 2300."},
        {TPace::Slower, 37.5, "Nowa gra, poziom początkujący, tempo półtora raza wolniej. Woda ruszy za 38 sekund.",
         "Następna gra w tempie półtora raza wolniejszym.", "Zdobyte punkty 2300. Tempo półtora raza wolniej."},
        {TPace::Slowest, 50.0, "Nowa gra, poziom początkujący, tempo dwa razy wolniej. Woda ruszy za 50 sekund.",
         "Następna gra w tempie dwa razy wolniejszym.", "Zdobyte punkty 2300. Tempo dwa razy wolniej."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Spoken::NewGame(TLevel::Beginner, c.Pace, c.Delay), QString::fromUtf8(c.Start));
        EXPECT_EQ(Spoken::PaceChosen(c.Pace), QString::fromUtf8(c.Chosen));
        EXPECT_EQ(Spoken::Result({true, {4, 8}}, 2300, c.Pace),
                  QStringLiteral("Koniec gry, wygrana, woda w odpływie. ") + QString::fromUtf8(c.ResultEnd));
    }
}

// The result says how the game ended: won, or where the water leaked; the
// dry pieces and what they cost, in their Polish forms; the score.
TEST(SpokenWords, TheResultSaysWhereTheWaterWentAndWhatDryPiecesCost)
{
    const struct {
        TOutcome Outcome;
        std::int32_t Score;
        const char* Said;
    } cases[] = {
        {{true, {4, 8}}, 2300, "Koniec gry, wygrana, woda w odpływie. Zdobyte punkty 2300."},
        {{true, {4, 8}, {-1, -1}, TSide::None, 1, 200},
         2100,
         "Koniec gry, wygrana, woda w odpływie. 1 suchy element kosztował 200 punktów. Zdobyte punkty 2100."},
        {{false, {13, 2}, {13, 3}, TSide::Top, 3, 600},
         -300,
         "Koniec gry, woda wyciekła na pole kolumna 14, wiersz 4, od góry. 3 suche elementy kosztowały 600 "
         "punktów. Zdobyte punkty -300."},
        {{false, {2, 5}, {3, 5}, TSide::Left, 0, 0},
         100,
         "Koniec gry, woda wyciekła na pole kolumna 4, wiersz 6, od lewej. Zdobyte punkty 100."},
        {{false, {13, 9}, {13, 10}, TSide::Top, 5, 1000},
         -800,
         "Koniec gry, woda wyciekła za krawędź planszy z pola kolumna 14, wiersz 10. 5 suchych elementów "
         "kosztowało 1000 punktów. Zdobyte punkty -800."},
        {{false, {0, 3}, {-1, 3}, TSide::Right, 12, 2400},
         -2400,
         "Koniec gry, woda wyciekła za krawędź planszy z pola kolumna 1, wiersz 4. 12 suchych elementów "
         "kosztowało 2400 punktów. Zdobyte punkty -2400."},
        {{true, {4, 8}, {-1, -1}, TSide::None, 22, 4400},
         -2400,
         "Koniec gry, wygrana, woda w odpływie. 22 suche elementy kosztowały 4400 punktów. Zdobyte punkty -2400."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::Result(c.Outcome, c.Score, TPace::Normal), QString::fromUtf8(c.Said)) << c.Said;
}

namespace {

// Brief speech for the length of a test, full again after it.
struct TBriefScope {
    TBriefScope() { Spoken::SetWording(Spoken::TWording::Brief); }
    ~TBriefScope() { Spoken::SetWording(Spoken::TWording::Full); }
};

}  // namespace

// Brief speech says what is news: places as two numbers, pieces by shape,
// no word for what is dry, the queue as a list, a lay by what comes next.
TEST(SpokenWords, BriefSpeechSaysOnlyTheNews)
{
    TRandomGenerator random(3);
    TGame game(random);
    game.StartOn(TLevel::Beginner, BoardOf({{{3, 4}, "START_RIGHT"},
                                            {{4, 4}, "ELEMENT_LEFT_RIGHT"},
                                            {{8, 6}, "END_LEFT"},
                                            {{2, 2}, "BLOCK"},
                                            {{10, 1}, "BLOCK"}}));
    const TGridElement& pipe = game.Board().At({4, 4});
    const TBriefScope brief;
    const struct {
        QString Said;
        const char* Expected;
    } cases[] = {
        {Spoken::CellName(pipe, {4, 4}), "pozioma, 5, 5"},
        {Spoken::CellDescription({4, 4}), ""},
        {Spoken::CellName(game.Board().At({0, 0}), {0, 0}), "puste, 1, 1"},
        {Spoken::CellName(game.Board().At({8, 6}), {8, 6}), "odpływ z lewej, 9, 7"},
        {Spoken::BoardNow(game), "Źródło 4, 5, w prawo. Odpływ 9, 7, z lewej. Przeszkody 11, 2. 3, 3."},
        {Spoken::PipelineNow(game), "Rurociąg 1 element, dalej 6, 5, od lewej, puste."},
        {Spoken::WaterNow(game), "Woda za 25 sekund."},
        {Spoken::ScoreNow(game), "Punkty 0."},
        {Spoken::NewGame(TLevel::Expert, TPace::Normal, 15.0), "Nowa gra, ekspert. Woda za 15 sekund."},
        {Spoken::Laid(pipe, 0, 100, game.Board().At({8, 6})), "Teraz odpływ z lewej."},
        {Spoken::Laid(pipe, 100, 400, pipe), "Koszt 100, masz 400. Teraz pozioma."},
        {Spoken::WaterEntered(pipe, {4, 4}, true, 100), "Woda 5, 5. Punkty 100."},
        {Spoken::Refused(TRefusal::Obstacle), "Tu przeszkoda."},
        {Spoken::Edge(), "Krawędź."},
        {Spoken::Paused(), "Pauza, F3 wznawia."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Said, QString::fromUtf8(c.Expected));
    // The queue: the five pieces by shape, the next first, and nothing else.
    const QStringList queue = Spoken::QueueNow(game).chopped(1).split(QStringLiteral(", "));
    ASSERT_EQ(queue.size(), 5) << Spoken::QueueNow(game).toStdString();
    for (std::size_t i = 0; i < TQueue::Length; ++i)
        EXPECT_EQ(queue[qsizetype(i)].toLower(), Spoken::ElementName(game.Queue().At(i), false)) << i;
    EXPECT_FALSE(Spoken::QueueNow(game).contains(QRegularExpression(QStringLiteral("rura|kolano|Następny|potem"))))
        << Spoken::QueueNow(game).toStdString();
}

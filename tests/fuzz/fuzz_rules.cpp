// Coverage-guided fuzzing of the rules: the input's bytes deal a game (a
// seed and a level, or a board laid out piece by piece) and then play it
// (drops anywhere, drops at the pipeline's open end, ticks, pauses and
// resumes, new games).  After every move and every tick the target checks
// what must always hold, and stops the process on the first breach:
//
//   - a game once dealt offers five pieces in its queue;
//   - a refused drop changes nothing;
//   - the score is the sum of what the answers reported;
//   - the water never runs through a closed side;
//   - a game ends only when the water can go no further (the drain filled,
//     or the cell beyond the way out does not take it), and a won game is
//     one whose water filled the drain;
//   - the outcome is kept from the end of a game to the next one, says what
//     the end's answer said, and agrees with the pipeline followed from the
//     source over the board as it ended: won at the drain, lost where the
//     pipeline leaks, after as many pieces as the water entered;
//   - once a game is over nothing changes until a new one.
#include "game/game.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

[[noreturn]] void Breach(const char* what)
{
    std::fprintf(stderr, "rules breached: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds)
        Breach(what);
}

// The input, read byte by byte; past its end every byte is 0.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size)
        : Data(data)
        , Size(size)
    {
    }
    bool AtEnd() const { return Position >= Size; }
    std::uint8_t Byte() { return Position < Size ? Data[Position++] : 0; }
    std::uint32_t Word()
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | Byte();
        return word;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Position = 0;
};

// What a cell may hold on a laid-out board.
const char* const Kinds[] = {
    "EMPTY",         "BLOCK",          "START_LEFT",        "START_TOP",         "START_RIGHT",
    "START_BOTTOM",  "END_LEFT",       "END_TOP",           "END_RIGHT",         "END_BOTTOM",
    "ELEMENT_CROSS", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_RIGHT", "ELEMENT_TOP_BOTTOM", "ELEMENT_LEFT_RIGHT",
    "ELEMENT_LEFT_BOTTOM", "ELEMENT_RIGHT_BOTTOM",
};
constexpr int KindCount = int(sizeof(Kinds) / sizeof(Kinds[0]));

std::unique_ptr<TGridElement> NewKind(int kind)
{
    if (kind == 0)
        return NewEmptyCell();
    if (kind == 1)
        return NewObstacle();
    return std::make_unique<TGridElement>(Kinds[kind]);
}

// A cell from one byte: the board's 140 cells, and beyond them cells just
// off each edge.
TCell CellOf(std::uint8_t byte)
{
    if (byte < Columns * Rows)
        return {byte % Columns, byte / Columns};
    switch (byte % 4) {
    case 0: return {-1, byte % Rows};
    case 1: return {Columns, byte % Rows};
    case 2: return {byte % Columns, -1};
    default: return {byte % Columns, Rows};
    }
}

// Everything of a game that a move could change: which element lies where
// and how far it is filled, the queue, the state, the score, the countdown,
// the water front and the generator.
struct TPicture {
    struct TCellState {
        const TGridElement* Element;
        std::int32_t FillPos, PassCount;
        TDir EntryDir;
        bool Replaceable;
        bool operator==(const TCellState&) const = default;
    };
    std::vector<TCellState> Cells;
    std::vector<const TGridElement*> Queue;
    TGameState State;
    std::int32_t Score;
    double Delay;
    std::int32_t Col, Row;
    TDir Dir;
    std::uint32_t Random;
    bool operator==(const TPicture&) const = default;
};

TPicture PictureOf(const TGame& game, const TRandomGenerator& random)
{
    TPicture picture;
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            const TGridElement& e = game.Board().At({column, row});
            picture.Cells.push_back({&e, e.GetFillPos(), e.GetPassCount(), e.GetEntryDir(), e.GetReplaceable()});
        }
    for (std::size_t i = 0; i < game.Queue().Size(); ++i)
        picture.Queue.push_back(&game.Queue().At(i));
    picture.State = game.State();
    picture.Score = game.Score();
    picture.Delay = game.StartDelay();
    picture.Col = game.Water().Col;
    picture.Row = game.Water().Row;
    picture.Dir = game.Water().Dir;
    picture.Random = random.GetState();
    return picture;
}

// The side through which water leaves an element it came into through
// `entry`, by the element's openings alone: the side across for a cross
// and for a source (whose water starts as if it had come in opposite its
// opening), the other opening of a two-way piece; None for the drain,
// which lets nothing out.
TSide WayOut(const TGridElement& element, TSide entry)
{
    if (element.GetIsEnd())
        return TSide::None;
    if (element.OpeningCount() == 4 || element.OpeningCount() == 1)
        return Opposite(entry);
    for (const TSide side : AllSides)
        if (side != entry && element.IsOpen(side))
            return side;
    return TSide::None;
}

// The side of `from` that `to` lies beyond, if they are neighbours.
TSide SideTowards(TCell from, TCell to)
{
    for (const TSide side : AllSides)
        if (Neighbour(from, side) == to)
            return side;
    return TSide::None;
}

class TPlay {
public:
    explicit TPlay(std::uint32_t seed)
        : Random(seed)
    {
    }

    void NewGame(TLevel level)
    {
        Game.NewGame(level);
        Dealt();
    }

    void StartOn(TLevel level, TBoard board)
    {
        Game.StartOn(level, std::move(board));
        Dealt();
    }

    void Drop(TCell cell)
    {
        const TPicture before = PictureOf(Game, Random);
        const bool takes = OnBoard(cell) && Game.Board().At(cell).GetReplaceable();
        const bool covers = takes && !Game.Board().At(cell).GetBare();
        const TDrop drop = Game.Drop(cell);
        if (!drop.Accepted) {
            Expect(drop.Cost == 0, "a refused drop cost points");
            Expect(PictureOf(Game, Random) == before, "a refused drop changed the game");
            Expect(Game.State() != TGameState::Running || !takes, "a drop on a cell that takes a piece was refused");
        } else {
            Expect(before.State == TGameState::Running, "a drop was taken while no game runs");
            Expect(takes, "a drop was taken on a cell that takes no piece");
            Expect(drop.Cost == (covers ? Points::Cover : 0), "a drop cost the wrong points");
            Expect(&Game.Board().At(cell) == before.Queue.at(0), "the head was not laid");
            Expect(Game.Queue().Size() == TQueue::Length, "the queue did not keep five pieces");
            for (std::size_t i = 0; i + 1 < TQueue::Length; ++i)
                Expect(&Game.Queue().At(i) == before.Queue.at(i + 1), "the queue did not move on");
            Sum -= drop.Cost;
        }
        Check();
    }

    // A drop where a player building the pipeline would lay the head: the
    // first cell beyond the water's way that does not take it on yet.
    void DropAtOpenEnd()
    {
        if (Game.State() != TGameState::Running || Game.Water().Col < 0)
            return;
        TCell cell = Game.Water().Cell();
        TSide entry = EntrySide(Game.Water().Dir);
        for (int steps = 0; steps < Columns * Rows * 2; ++steps) {
            const TSide out = WayOut(Game.Board().At(cell), entry);
            if (out == TSide::None)
                return;
            const TCell next = Neighbour(cell, out);
            if (!OnBoard(next))
                return;
            if (!Game.Board().At(next).IsOpen(Opposite(out)))
                return Drop(next);
            cell = next;
            entry = Opposite(out);
        }
    }

    // One tick, checked; false when the clock can no longer change
    // anything (no game runs, or a running game has no water).
    bool Tick()
    {
        const TGameState state = Game.State();
        const double delay = Game.StartDelay();
        const std::int32_t score = Game.Score();
        const TDir dir = Game.Water().Dir;
        const TCell here = Game.Water().Cell();
        const bool flowing = state == TGameState::Running && delay <= 0.0 && here.Column >= 0;
        // A tick that must do nothing is checked against the whole game.
        const bool countdown = state == TGameState::Running && delay > 0.0;
        const std::optional<TPicture> before =
            flowing || countdown ? std::nullopt : std::optional<TPicture>(PictureOf(Game, Random));
        const TGridElement* current = flowing ? &Game.Board().At(here) : nullptr;
        const bool full = current && current->IsFull();
        const TSide out = current ? WayOut(*current, EntrySide(dir)) : TSide::None;
        const TCell next = Neighbour(here, out);
        const bool goesOn = out != TSide::None && current->IsOpen(out) && OnBoard(next) &&
                            Game.Board().At(next).IsOpen(Opposite(out));
        const std::int32_t passesThere = goesOn ? Game.Board().At(next).GetPassCount() : 0;

        const TTick tick = Game.Tick();
        Expect(tick.WrongFlows == 0, "water that came in through an opening found no way on");
        switch (tick.What) {
        case TTick::TWhat::Nothing:
            Expect(!flowing && !countdown, "a tick of a running game did nothing");
            Expect(PictureOf(Game, Random) == *before, "a tick that did nothing changed the game");
            break;
        case TTick::TWhat::Countdown:
            Expect(countdown, "a countdown tick outside the countdown");
            Expect(Game.StartDelay() < delay, "the countdown did not run down");
            Expect(Game.Water().Cell() == here && Game.Score() == score, "the water moved in the countdown");
            break;
        case TTick::TWhat::Filled:
            Expect(flowing && !full, "a full element filled on");
            Expect(tick.Cell == here && Game.Water().Cell() == here, "the water filled a cell it is not in");
            Expect(Game.Score() == score, "filling a line scored");
            break;
        case TTick::TWhat::Entered: {
            Expect(flowing && full, "the water left an element that was not full");
            Expect(goesOn && tick.Cell == next && Game.Water().Cell() == next,
                   "the water entered a cell its way out does not lead to");
            const TSide side = SideTowards(here, tick.Cell);
            Expect(side != TSide::None && Game.Board().At(here).IsOpen(side) &&
                       Game.Board().At(tick.Cell).IsOpen(Opposite(side)),
                   "the water ran through a closed side");
            const TGridElement& entered = Game.Board().At(tick.Cell);
            const int points = entered.GetIsEnd() ? Points::Drain : passesThere == 1 ? Points::SecondPass : Points::Entry;
            Expect(tick.Points == points, "entering an element scored the wrong points");
            Sum += tick.Points;
            Pieces += entered.GetIsEnd() ? 0 : 1;
            break;
        }
        case TTick::TWhat::Ended:
            Expect(flowing && full, "a game ended while its water was still filling an element");
            Expect(!goesOn, "a game ended whose water could go on");
            Expect(tick.Won == current->GetIsEnd(), "a win that is no filled drain, or a filled drain that is no win");
            Expect(Game.State() == TGameState::NoGame, "an ended game goes on");
            CheckOutcome(tick);
            Sum -= tick.Settled;
            Over = true;
            break;
        }
        Check();
        return tick.What != TTick::TWhat::Nothing && tick.What != TTick::TWhat::Ended;
    }

    void Pause()
    {
        const TGameState state = Game.State();
        Expect(Game.Pause() == (state == TGameState::Running), "pause answered wrong");
        Check();
    }

    void Resume()
    {
        const TGameState state = Game.State();
        Expect(Game.Resume() == (state == TGameState::Paused), "resume answered wrong");
        Check();
    }

    TGameState State() const { return Game.State(); }

private:
    // The water filled every cell it entered, which no drop takes any more,
    // so the pipeline from the source is the way it went.
    void CheckOutcome(const TTick& tick)
    {
        const std::optional<TOutcome>& outcome = Game.Outcome();
        Expect(outcome && outcome->Won == tick.Won && outcome->Settled == tick.Settled,
               "the outcome is not what the end answered");
        const TPipelineEnd end = Game.PipelineEnd();
        Expect(end.Pieces == Pieces, "the pipeline's pieces are not those the water entered");
        if (tick.Won)
            Expect(end.How == TPipelineEnding::Drain && end.Next == outcome->Last,
                   "a won game whose pipeline does not end in the drain");
        else
            Expect(end.How == TPipelineEnding::Leak && end.Last == outcome->Last && end.Next == outcome->Next &&
                       end.By == outcome->By,
                   "a lost game whose pipeline does not leak where the water did");
    }

    void Dealt()
    {
        Expect(Game.State() == TGameState::Running, "a new game does not run");
        Expect(Game.Score() == 0, "a new game does not start at 0 points");
        Expect(Game.StartDelay() == LevelTiming(Game.Level()).StartDelay, "a new game has the wrong start delay");
        Sum = 0;
        Pieces = 0;
        Started = true;
        Over = false;
        Ended = {};
        Check();
    }

    // What holds after every step.
    void Check()
    {
        if (Started)
            Expect(Game.Queue().Size() == TQueue::Length, "the queue does not hold five pieces");
        Expect(Game.Score() == Sum, "the score is not the sum of what the answers reported");
        Expect(Game.Outcome().has_value() == Over, "an outcome without an ended game, or an ended game without one");
        if (Over) {
            // The game as it ended, kept until a new one.
            if (!Ended) {
                Ended = PictureOf(Game, Random);
                EndedOutcome = Game.Outcome();
            }
            Expect(PictureOf(Game, Random) == *Ended, "a game changed after its end");
            Expect(Game.Outcome() == EndedOutcome, "the outcome changed after the end");
        }
    }

    TRandomGenerator Random;
    TGame Game{Random};
    std::int32_t Sum = 0;
    int Pieces = 0;  // non-drain elements the water entered
    bool Started = false;
    bool Over = false;
    std::optional<TPicture> Ended;
    std::optional<TOutcome> EndedOutcome;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput input(data, size);
    const std::uint8_t deal = input.Byte();
    TPlay play(input.Word());
    const auto level = [&] { return TLevel(input.Byte() % 3 + 1); };
    // The deal: a new game from the seed, or a board laid out by the input.
    const auto layOut = [&] {
        const TLevel at = level();
        TBoard board;
        for (int pieces = input.Byte() % 64; pieces > 0; --pieces) {
            const TCell cell = CellOf(input.Byte() % (Columns * Rows));
            board.Replace(cell, NewKind(input.Byte() % KindCount));
        }
        play.StartOn(at, std::move(board));
    };
    if (deal % 4 == 3)
        layOut();
    else
        play.NewGame(level());

    // The moves, until the input runs out.
    while (!input.AtEnd()) {
        const std::uint8_t move = input.Byte();
        switch (move % 10) {
        case 0:
        case 1:
        case 2: play.Drop(CellOf(input.Byte())); break;
        case 3:
        case 4: play.DropAtOpenEnd(); break;
        case 5: {
            // A while of the clock, cut short by the end of the game or a
            // tick that does nothing.
            for (int ticks = input.Byte() * 4 + 1; ticks > 0 && play.Tick(); --ticks) {
            }
            break;
        }
        case 6: {
            // The clock runs until the game ends (or its water cannot move).
            for (int ticks = 0; ticks < 20000 && play.Tick(); ++ticks) {
            }
            break;
        }
        case 7:
            if (input.Byte() % 2)
                play.Pause();
            else
                play.Resume();
            break;
        case 8: play.NewGame(level()); break;
        default:
            if (move % 20 == 9)
                layOut();
            else
                play.Tick();
            break;
        }
    }
    return 0;
}

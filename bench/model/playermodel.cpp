#include "model/playermodel.h"

#include "planner.h"

#include "game/game.h"
#include "game/random.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

int Words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return int(text.split(space, Qt::SkipEmptyParts).size());
}

// What the player hears: an answer asked for with a key is heard from the
// key on (a key cuts whatever was being said, and the player, who knows
// the water's timing, needs none of the game's news), as long as its
// words take at the rate.
class TEar {
public:
    explicit TEar(double rate)
        : Rate(rate)
    {
    }
    // The answer to the key pressed at `at`: returns when it is heard.
    double Hear(double at, const QString& text)
    {
        const double heard = at + Words(text) / Rate;
        Listened += heard - at;
        return heard;
    }
    double Listened = 0.0;

private:
    double Rate;
};

int Distance(TCell a, TCell b)
{
    return std::abs(a.Column - b.Column) + std::abs(a.Row - b.Row);
}

}  // namespace

TModelGame PlayModel(std::uint32_t seed, TLevel level, TPace pace, const TModelPlayer& player)
{
    const Spoken::TWording wordingBefore = Spoken::Wording();
    Spoken::SetWording(player.Wording);
    TRandomGenerator random(seed);
    TGame game(random);
    game.NewGame(level, pace);
    TModelGame result;
    const std::optional<std::vector<TStep>> plan = PlanPipeline(game.Board(), false);
    if (!plan) {
        Spoken::SetWording(wordingBefore);
        return result;
    }
    result.Planned = true;
    const bool byEar = player.Listener == TListener::ByEar;
    TEar speech(player.WordsPerSecond);

    // The game's clock, ticking up to a time.
    const double tick = game.Interval() / 1000.0;
    long ticks = 0;
    bool ended = false;
    const auto advanceTo = [&](double t) {
        while (!ended && (ticks + 1) * tick <= t) {
            ++ticks;
            const TTick step = game.Tick();
            if (step.What == TTick::TWhat::Ended) {
                ended = true;
                result.Won = step.Won;
            }
        }
    };

    std::vector<TStep> steps = *plan;
    std::vector<bool> laid(steps.size(), false);
    // By ear: the board at a glance (M) first, then the queue (K), whose
    // pieces are then laid without a word more; K again once they are.
    // The echo of a key is one word.
    double t = 0.0;
    std::size_t known = 0;
    if (byEar)
        t = speech.Hear(player.KeySeconds, QStringLiteral("m ") + Spoken::BoardNow(game));
    else
        t = player.LookSeconds;
    std::optional<TCell> cursor;
    const auto cellOf = [](const TStep& s) { return TCell{s.Cell.x(), s.Cell.y()}; };
    while (!ended && std::find(laid.begin(), laid.end(), false) != laid.end()) {
        advanceTo(t);
        if (ended)
            break;
        if (byEar && known == 0) {
            t = speech.Hear(t + player.KeySeconds, QStringLiteral("k ") + Spoken::QueueNow(game));
            known = game.Queue().Size();
            advanceTo(t);
            if (ended)
                break;
        }
        const QString head = QString::fromStdString(game.Queue().Head().GetName());
        std::optional<std::size_t> fit;
        for (std::size_t i = 0; i < steps.size() && !fit; ++i)
            if (!laid[i] && Fits(head, steps[i].Piece))
                fit = i;
        // Where a piece that fits nowhere goes: the free cell off the plan
        // nearest to where the player is.
        TCell target{-1, -1};
        if (fit) {
            target = cellOf(steps[*fit]);
        } else {
            const TCell from = cursor.value_or(game.SourceOutlet().value_or(TCell{0, 0}));
            int best = std::numeric_limits<int>::max();
            for (int c = 0; c < Columns; ++c)
                for (int r = 0; r < Rows; ++r) {
                    const TCell cell{c, r};
                    const bool planned = std::any_of(steps.begin(), steps.end(),
                                                     [&](const TStep& s) { return cellOf(s) == cell; });
                    if (!planned && Planner::EmptyAt(game.Board(), QPoint(c, r)) && Distance(from, cell) < best) {
                        best = Distance(from, cell);
                        target = cell;
                    }
                }
            if (target.Column < 0)
                break;
        }
        if (byEar) {
            // The fewest keys there: arrows from the cursor (the first
            // arrow shows it in front of the source), or L or O and then
            // arrows.  The player knows the board: no cell on the way is
            // waited for.
            int keys = cursor ? Distance(*cursor, target) : 1 + Distance(*game.SourceOutlet(), target);
            const TPipelineEnd end = game.PipelineEnd();
            if (end.How == TPipelineEnding::Leak && OnBoard(end.Next))
                keys = std::min(keys, 1 + Distance(end.Next, target));
            if (const std::optional<TCell> inlet = game.DrainInlet(); inlet && OnBoard(*inlet))
                keys = std::min(keys, 1 + Distance(*inlet, target));
            t += (keys + 1) * player.KeySeconds;  // and Space
        } else {
            t += player.SightedSecondsPerPiece;
        }
        advanceTo(t);
        if (ended)
            break;
        const TDrop drop = game.Drop(target);
        if (!drop.Accepted)
            break;
        cursor = target;
        if (fit)
            laid[*fit] = true;
        if (known > 0)
            --known;
        if (std::find(laid.begin(), laid.end(), false) == laid.end()) {
            result.PipelineDone = t;
            result.Listening = speech.Listened;
        }
    }
    advanceTo(std::numeric_limits<double>::max() / 2);
    Spoken::SetWording(wordingBefore);
    return result;
}

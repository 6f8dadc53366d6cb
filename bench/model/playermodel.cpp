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
// key on, the screen reader's echo of the key first (a key cuts whatever
// was being said, and the player, who knows the water's timing, needs none
// of the game's news), as long as its words take at the rate.
class TEar {
public:
    TEar(double rate, int roleWords)
        : Rate(rate)
        , RoleWords(roleWords)
    {
    }
    // The answer to the key pressed at `at`, echoed in one word: returns
    // when it is heard.
    double Hear(double at, const QString& text)
    {
        return Heard(at, (1 + RoleWords + Words(text)) / Rate);
    }
    // Sounds that take `seconds`, played as the key's echo is said.
    double HearSounds(double at, double seconds) { return Heard(at, std::max(1 / Rate, seconds)); }
    double Listened = 0.0;

private:
    double Heard(double at, double seconds)
    {
        Listened += seconds;
        return at + seconds;
    }
    double Rate;
    int RoleWords;
};

// The arrows from one cell to another, across first, then up or down.
std::vector<std::string> Arrows(TCell from, TCell to)
{
    std::vector<std::string> keys;
    for (int c = from.Column; c != to.Column; c += c < to.Column ? 1 : -1)
        keys.push_back(c < to.Column ? "Right" : "Left");
    for (int r = from.Row; r != to.Row; r += r < to.Row ? 1 : -1)
        keys.push_back(r < to.Row ? "Down" : "Up");
    return keys;
}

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
    TEar speech(player.WordsPerSecond, player.RoleWords);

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
    // A key pressed a key's time after `t`; returns when.
    const auto press = [&](double t, const char* key) {
        t += player.KeySeconds;
        result.Keys.push_back({t, key});
        return t;
    };

    std::vector<TStep> steps = *plan;
    std::vector<bool> laid(steps.size(), false);
    // By ear: the board at a glance (M) first, then the queue (K), whose
    // pieces are then laid without a word more; K again once they are.
    double t = player.Lag;
    std::size_t known = 0;
    if (byEar)
        t = speech.Hear(press(t, "m"), Spoken::BoardNow(game));
    else
        t += player.LookSeconds;
    std::optional<TCell> cursor;
    const auto cellOf = [](const TStep& s) { return TCell{s.Cell.x(), s.Cell.y()}; };
    while (!ended && std::find(laid.begin(), laid.end(), false) != laid.end()) {
        advanceTo(t);
        if (ended)
            break;
        if (byEar && known == 0) {
            t = press(t, "k");
            t = player.Sounds ? speech.HearSounds(t, double(game.Queue().Size()) * player.SoundSeconds)
                              : speech.Hear(t, Spoken::QueueNow(game));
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
        // nearest to where the player is, the leftmost, then the topmost
        // of those.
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
            // The fewest keys there, the first of equals in this order:
            // arrows from the cursor (the first arrow of a game shows it in
            // front of the source, and moves it no further), L to where the
            // pipeline ends and arrows, O in front of the drain and arrows.
            // The player knows the board: no cell on the way is waited for.
            std::vector<std::string> keys;
            bool chosen = false;
            const auto consider = [&](std::vector<std::string> way) {
                if (!chosen || way.size() < keys.size())
                    keys = std::move(way);
                chosen = true;
            };
            if (cursor) {
                consider(Arrows(*cursor, target));
            } else {
                const TCell outlet = game.SourceOutlet().value_or(TCell{Columns / 2, Rows / 2});
                const TCell shown{std::clamp(outlet.Column, 0, Columns - 1), std::clamp(outlet.Row, 0, Rows - 1)};
                std::vector<std::string> way = Arrows(shown, target);
                way.insert(way.begin(), way.empty() ? std::string("Right") : way.front());
                consider(std::move(way));
            }
            const TPipelineEnd end = game.PipelineEnd();
            if (end.How == TPipelineEnding::Leak && OnBoard(end.Next)) {
                std::vector<std::string> way = Arrows(end.Next, target);
                way.insert(way.begin(), "l");
                consider(std::move(way));
            }
            if (const std::optional<TCell> inlet = game.DrainInlet(); inlet && OnBoard(*inlet)) {
                std::vector<std::string> way = Arrows(*inlet, target);
                way.insert(way.begin(), "o");
                consider(std::move(way));
            }
            for (const std::string& key : keys)
                t = press(t, key.c_str());
            t = press(t, "space");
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

bool ClearOutcome(std::uint32_t seed, TLevel level, double lag)
{
    TModelPlayer ear;
    ear.Listener = TListener::ByEar;
    ear.Wording = Spoken::TWording::Brief;
    const bool won = PlayModel(seed, level, TPace::Normal, ear).Won;
    for (const int roleWords : {0, 1})
        for (const double by : {-lag, 0.0, lag}) {
            ear.RoleWords = roleWords;
            ear.Lag = by;
            if (PlayModel(seed, level, TPace::Normal, ear).Won != won)
                return false;
        }
    return true;
}

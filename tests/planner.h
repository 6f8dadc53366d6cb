// A player's plan for a board: the pipeline of empty cells from the
// source's opening to the drain's, and the piece each cell needs.  The
// recorded games and the keyboard's whole game play by it.
#pragma once

#include "game/game.h"

#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Planner {

// Sides of a cell: 0 left, 1 top, 2 right, 3 bottom.
constexpr int Opp(int side)
{
    return (side + 2) % 4;
}
inline constexpr std::array<QPoint, 4> Step = {QPoint(-1, 0), QPoint(0, -1), QPoint(1, 0), QPoint(0, 1)};

// The piece whose openings are the two sides.
inline QString PieceFor(int a, int b)
{
    const bool open[4] = {a == 0 || b == 0, a == 1 || b == 1, a == 2 || b == 2, a == 3 || b == 3};
    return QString::fromStdString(PieceName(open[1], open[0], open[2], open[3]));
}

inline bool EmptyAt(const TBoard& board, QPoint p)
{
    if (p.x() < 0 || p.x() >= Columns || p.y() < 0 || p.y() >= Rows)
        return false;
    const TGridElement& e = board.At({p.x(), p.y()});
    return e.GetBare() && e.GetReplaceable();
}

inline int OpenSide(const TGridElement& e)
{
    return e.IsOpen(TSide::Left) ? 0 : e.IsOpen(TSide::Top) ? 1 : e.IsOpen(TSide::Right) ? 2 : 3;
}

}  // namespace Planner

struct TStep {
    QPoint Cell;
    QString Piece;  // what must be laid there
};

inline QPoint FindCell(const TBoard& board, const std::function<bool(const TGridElement&)>& what)
{
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (what(board.At({c, r})))
                return {c, r};
    return {-1, -1};
}

// The shortest run of empty cells from `from` (entered through side
// `entry`) to `to`, leaving `to` through `exit`; none when blocked.
inline std::optional<std::vector<TStep>> Route(const TBoard& board, QPoint from, int entry, QPoint to, int exit,
                                               std::set<std::pair<int, int>> used)
{
    using namespace Planner;
    std::map<std::pair<int, int>, QPoint> parent;
    std::deque<QPoint> open{from};
    parent[{from.x(), from.y()}] = from;
    used.insert({from.x(), from.y()});
    while (!open.empty() && !parent.count({to.x(), to.y()})) {
        const QPoint p = open.front();
        open.pop_front();
        for (int s = 0; s < 4; ++s) {
            const QPoint q = p + Step[size_t(s)];
            if (!EmptyAt(board, q) || used.count({q.x(), q.y()}))
                continue;
            used.insert({q.x(), q.y()});
            parent[{q.x(), q.y()}] = p;
            open.push_back(q);
        }
    }
    if (!parent.count({to.x(), to.y()}))
        return std::nullopt;
    std::vector<QPoint> cells{to};
    while (cells.back() != from)
        cells.push_back(parent[{cells.back().x(), cells.back().y()}]);
    std::reverse(cells.begin(), cells.end());
    std::vector<TStep> steps;
    int in = entry;
    for (size_t i = 0; i < cells.size(); ++i) {
        int out = exit;
        if (i + 1 < cells.size())
            for (int s = 0; s < 4; ++s)
                if (cells[i] + Step[size_t(s)] == cells[i + 1])
                    out = s;
        steps.push_back({cells[i], PieceFor(in, out)});
        in = Opp(out);
    }
    return steps;
}

// A pipeline from the source to the drain; with `loop`, the first cell is a
// cross that the water passes twice, round a square of three bends.
inline std::optional<std::vector<TStep>> PlanPipeline(const TBoard& board, bool loop)
{
    using namespace Planner;
    const QPoint source = FindCell(board, [](const TGridElement& e) { return e.GetIsStart(); });
    const QPoint drain = FindCell(board, [](const TGridElement& e) { return e.GetIsEnd(); });
    if (source.x() < 0 || drain.x() < 0)
        return std::nullopt;
    const int out = OpenSide(board.At({source.x(), source.y()}));
    const int drainSide = OpenSide(board.At({drain.x(), drain.y()}));
    const QPoint first = source + Step[size_t(out)];
    const QPoint last = drain + Step[size_t(drainSide)];
    if (!EmptyAt(board, last))
        return std::nullopt;
    if (!loop)
        return Route(board, first, Opp(out), last, Opp(drainSide), {});
    for (const int turn : {(out + 1) % 4, (out + 3) % 4}) {
        const QPoint l1 = first + Step[size_t(out)], l2 = l1 + Step[size_t(turn)], l3 = l2 - Step[size_t(out)];
        const QPoint second = first - Step[size_t(turn)];
        if (!EmptyAt(board, l1) || !EmptyAt(board, l2) || !EmptyAt(board, l3) || !EmptyAt(board, second) ||
            first == last)
            continue;
        std::set<std::pair<int, int>> used;
        for (const QPoint p : {first, l1, l2, l3})
            used.insert({p.x(), p.y()});
        auto rest = Route(board, second, turn, last, Opp(drainSide), used);
        if (!rest)
            continue;
        std::vector<TStep> steps = {{first, QStringLiteral("ELEMENT_CROSS")},
                                    {l1, PieceFor(Opp(out), turn)},
                                    {l2, PieceFor(Opp(turn), Opp(out))},
                                    {l3, PieceFor(out, Opp(turn))}};
        steps.insert(steps.end(), rest->begin(), rest->end());
        return steps;
    }
    return std::nullopt;
}

// Whether the head piece serves where `wanted` is needed: the piece itself,
// or a cross for a straight run.
inline bool Fits(const QString& head, const QString& wanted)
{
    return head == wanted || (head == QLatin1String("ELEMENT_CROSS") &&
                              (wanted == QLatin1String("ELEMENT_LEFT_RIGHT") ||
                               wanted == QLatin1String("ELEMENT_TOP_BOTTOM")));
}

// An empty cell off the plan, from the bottom-right corner, where pieces
// that fit nowhere go.
inline QPoint ScrapCell(const TBoard& board, const std::vector<TStep>& steps)
{
    for (int c = Columns - 1; c >= 0; --c)
        for (int r = Rows - 1; r >= 0; --r) {
            const QPoint p(c, r);
            if (Planner::EmptyAt(board, p) &&
                std::none_of(steps.begin(), steps.end(), [p](const TStep& s) { return s.Cell == p; }))
                return p;
        }
    return {0, 0};
}

#include "game/pipeline.h"

TDir SourceCode(const TGridElement& source)
{
    for (const TSide side : AllSides)
        if (source.IsOpen(side))
            return EnteredThrough(Opposite(side));
    return TDir::None;
}

bool PassesOn(const TBoard& board, TCell cell, TSide exit)
{
    const TCell next = Neighbour(cell, exit);
    return OnBoard(next) && board.At(cell).IsOpen(exit) && board.At(next).IsOpen(Opposite(exit));
}

TPipelineEnd PipelineEnd(const TBoard& board, TCell source)
{
    TPipelineEnd end;
    if (!OnBoard(source) || !board.At(source).GetIsStart())
        return end;
    // Each way into each cell, by its code: the water's way on depends on
    // nothing else, so coming in the same way again means going round.
    bool passed[Columns][Rows][5] = {};
    TCell cell = source;
    TDir code = SourceCode(board.At(source));
    passed[source.Column][source.Row][int(code)] = true;
    for (;;) {
        const TSide exit = board.At(cell).ExitSide(code);
        end.Last = cell;
        end.Next = Neighbour(cell, exit);
        end.By = Opposite(exit);
        if (!PassesOn(board, cell, exit)) {
            end.How = TPipelineEnding::Leak;
            return end;
        }
        // The drain has one opening: the water stops there.
        if (board.At(end.Next).GetIsEnd()) {
            end.How = TPipelineEnding::Drain;
            return end;
        }
        code = EnteredThrough(end.By);
        bool& again = passed[end.Next.Column][end.Next.Row][int(code)];
        if (again) {
            end.How = TPipelineEnding::Loop;
            return end;
        }
        again = true;
        ++end.Pieces;
        cell = end.Next;
    }
}

// Making pieces and filling them.
#include "gridelement/gridelement.h"
#include "platform/random.h"

#include <benchmark/benchmark.h>

static void BM_NewRandomPiece(benchmark::State& state)
{
    Randomize(1);
    for (auto _ : state) {
        auto piece = NewRandomPiece();
        benchmark::DoNotOptimize(piece.get());
    }
}
BENCHMARK(BM_NewRandomPiece);

static void BM_FillStep(benchmark::State& state)
{
    TGridElement piece(QStringLiteral("ELEMENT_TOP_LEFT"));
    for (auto _ : state) {
        if (piece.IsFull()) {
            state.PauseTiming();
            piece.FillPos = 0;
            state.ResumeTiming();
        }
        piece.FillStep(DirRight);
    }
}
BENCHMARK(BM_FillStep);

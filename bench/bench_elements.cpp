// Making pieces, their pictures, and filling them.
#include "game/gridelement.h"
#include "main/cellpicture.h"

#include <benchmark/benchmark.h>

static void BM_NewRandomPiece(benchmark::State& state)
{
    TRandomGenerator random(1);
    for (auto _ : state) {
        auto piece = NewRandomPiece(random);
        benchmark::DoNotOptimize(piece.get());
    }
}
BENCHMARK(BM_NewRandomPiece);

// A new piece as the queue shows it: the rules' piece and its picture.
static void BM_NewPieceWithItsPicture(benchmark::State& state)
{
    TRandomGenerator random(1);
    for (auto _ : state) {
        auto piece = NewRandomPiece(random);
        TCellPicture picture(*piece);
        benchmark::DoNotOptimize(picture.GetImage());
    }
}
BENCHMARK(BM_NewPieceWithItsPicture);

// One line of water: the rules' step and the line copied into the picture.
static void BM_FillStep(benchmark::State& state)
{
    auto piece = std::make_unique<TGridElement>("ELEMENT_TOP_LEFT");
    auto picture = std::make_unique<TCellPicture>(*piece);
    for (auto _ : state) {
        if (piece->IsFull()) {
            state.PauseTiming();
            piece = std::make_unique<TGridElement>("ELEMENT_TOP_LEFT");
            picture = std::make_unique<TCellPicture>(*piece);
            state.ResumeTiming();
        }
        picture->FillLine(piece->FillStep(DirRight));
    }
}
BENCHMARK(BM_FillStep);

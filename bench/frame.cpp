/*
 * Sets up a shown main window for the benchmarks and times one whole-frame copy. Every benchmark
 * builds its own form, whose message sink ignores its messages. PrepareFlow can be called again on
 * the same form for a fresh board.
 */
#include "frame.h"


#include <QTest>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

TBenchForm::TBenchForm()
    : Sink([](TMessageKind, const QString&) {})
    , Form(std::make_unique<TMainForm>(Random))
    , FormSeam(std::make_unique<TMainFormSeam>(*Form))
{
    Form->show();
    (void)QTest::qWaitForWindowExposed(Form.get());
}

TBenchForm::~TBenchForm() = default;

void TBenchForm::PrepareFlow(int pipes)
{
    // The water moves by the benchmark's own ticks only.
    FormSeam->Timer().blockSignals(true);
    // With two pipes the source is at column 2 and the pipes at columns 3 and 4.
    TBoard board;
    board.Replace({2, 4}, std::make_unique<TGridElement>("START_RIGHT"));
    for (int i = 0; i < pipes; ++i)
        board.Replace({3 + i, 4}, std::make_unique<TGridElement>("ELEMENT_LEFT_RIGHT"));
    FormSeam->StartOn(TLevel::Beginner, std::move(board));
    while (Form->StartDelay() > 0.0)
        Form->Timer1Timer(nullptr);
}

// The yardstick every frame operation is measured against.
static void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<unsigned char> from(FrameBytes, 1), to(FrameBytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FrameBytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so the copy is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_FrameMemcpy);

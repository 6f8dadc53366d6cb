#include "frame.h"

#include "gridelement/gridelement.h"
#include "platform/random.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

TBenchForm::TBenchForm()
    : Sink([](TMessageKind, const QString&) {})
    , Form(std::make_unique<TMainForm>())
{
    Randomize(20261216);
    Form->show();
    (void)QTest::qWaitForWindowExposed(Form.get());
}

TBenchForm::~TBenchForm() = default;

void TBenchForm::PrepareFlow()
{
    Form->Nowagra1Click(nullptr);
    for (auto& column : Form->Board)
        for (auto& cell : column)
            cell = NewEmptyCell();
    Form->Board.at(2).at(4) = std::make_unique<TGridElement>(QStringLiteral("START_RIGHT"));
    Form->WaterCol = 2;
    Form->WaterRow = 4;
    Form->WaterDir = DirRight;
    Form->StartDelay = 0.0;
    Form->RedrawAll();
}

// The yardstick every frame operation is measured against.
static void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<unsigned char> from(FrameBytes, 1), to(FrameBytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_FrameMemcpy);

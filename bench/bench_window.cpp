// The main window's frame operations, a new game, a drop and a step of the
// water.
#include "frame.h"

#include "gridelement/gridelement.h"
#include "main/widgets.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <benchmark/benchmark.h>

static void BM_PresentFrame(benchmark::State& state)
{
    TBenchForm form;
    form->Nowagra1Click(nullptr);
    for (auto _ : state)
        form->PresentFrame();
}
BENCHMARK(BM_PresentFrame);

static void BM_DrawDragPreview(benchmark::State& state)
{
    TBenchForm form;
    form->Nowagra1Click(nullptr);
    form->DragHover = true;
    int x = 120;
    for (auto _ : state) {
        form->DrawDragPreview(x, 200);
        x = x == 700 ? 120 : x + 1;
    }
    form->DragHover = false;
}
BENCHMARK(BM_DrawDragPreview);

static void BM_RedrawAll(benchmark::State& state)
{
    TBenchForm form;
    form->Nowagra1Click(nullptr);
    for (auto _ : state)
        form->RedrawAll();
}
BENCHMARK(BM_RedrawAll);

static void BM_NewGame(benchmark::State& state)
{
    TBenchForm form;
    for (auto _ : state)
        form->Nowagra1Click(nullptr);
}
BENCHMARK(BM_NewGame)->Unit(benchmark::kMillisecond);

static void BM_AcceptedDrop(benchmark::State& state)
{
    TBenchForm form;
    form.PrepareFlow();
    const QPoint at(97 + 50 * 8 + 25, 3 + 50 * 6 + 25);
    for (auto _ : state)
        form->FormDragDrop(form.operator->(), form->Image1, at.x(), at.y());
}
BENCHMARK(BM_AcceptedDrop);

static void BM_WaterStep(benchmark::State& state)
{
    TBenchForm form;
    form.PrepareFlow();
    form->Board.at(3).at(4) = std::make_unique<TGridElement>(QStringLiteral("ELEMENT_LEFT_RIGHT"));
    form->RedrawAll();
    for (int i = 0; i < 9; ++i)
        form->Timer1Timer(nullptr);  // fill the source, enter the pipe
    TGridElement& pipe = *form->Board.at(3).at(4);
    for (auto _ : state) {
        if (pipe.IsFull()) {
            state.PauseTiming();
            pipe.FillPos = 0;
            state.ResumeTiming();
        }
        form->Timer1Timer(nullptr);
    }
}
BENCHMARK(BM_WaterStep);

// From nothing to the first frame on the screen, beside a bare main window
// with a menu.
static void BM_StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        TMainForm form;
        form.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&form));
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

static void BM_StartupBareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Gra"))->addAction(QStringLiteral("Nowa gra"));
        window.setCentralWidget(new QWidget);
        window.centralWidget()->setFixedSize(800, 524);
        window.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
    }
}
BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond);

// The main window's frame operations, a new game, a drop and a step of the
// water.
#include "frame.h"

#include "main/widgets.h"

#include <QTest>

#include <spawn.h>
#include <time.h>
#include <unistd.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

static void BM_PresentFrame(benchmark::State& state)
{
    TBenchForm form;
    form->Nowagra1Click(nullptr);
    for (auto _ : state)
        form->PresentFrame();
}
BENCHMARK(BM_PresentFrame);

// The head piece held over the board and moved a pixel at a time.
static void BM_DrawDragPreview(benchmark::State& state)
{
    TBenchForm form;
    form->Nowagra1Click(nullptr);
    QWidget* client = &form.Seam().Client();
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(47, 253));
    QTest::mouseMove(client, QPoint(120, 200));
    if (!form.Seam().DragHover()) {
        state.SkipWithError("no piece hovers");
        return;
    }
    int x = 120;
    for (auto _ : state) {
        form->DrawDragPreview(x, 200);
        x = x == 700 ? 120 : x + 1;
    }
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(50, 400));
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

// A drop on empty ground: the piece is laid, the queue moves on, and the
// score (and so the status text) stays as it was.
static void BM_AcceptedDrop(benchmark::State& state)
{
    TBenchForm form;
    form.PrepareFlow();
    int cell = 0;
    for (auto _ : state) {
        const int column = 4 + cell % 10, row = cell / 10;
        if (++cell == 100) {
            state.PauseTiming();
            cell = 0;
            form.PrepareFlow();
            state.ResumeTiming();
        }
        form->FormDragDrop(form.operator->(), &form.Seam().Handle(), 97 + 50 * column + 25, 3 + 50 * row + 25);
    }
}
BENCHMARK(BM_AcceptedDrop);

// A drop that covers a laid piece: 100 points off, so the status line gets
// a new text as well.
static void BM_CoveringDrop(benchmark::State& state)
{
    TBenchForm form;
    form.PrepareFlow();
    const QPoint at(97 + 50 * 8 + 25, 3 + 50 * 6 + 25);
    for (auto _ : state)
        form->FormDragDrop(form.operator->(), &form.Seam().Handle(), at.x(), at.y());
}
BENCHMARK(BM_CoveringDrop);

// One step of the water inside a pipe: a line of it filled, the cell drawn
// and the frame presented.
static void BM_WaterStep(benchmark::State& state)
{
    TBenchForm form;
    constexpr int Pipes = 10;
    int ticks = 0;
    for (auto _ : state) {
        if (ticks == 0) {
            state.PauseTiming();
            form.PrepareFlow(Pipes);
            for (int i = 0; i < 9; ++i)
                form->Timer1Timer(nullptr);  // fill the source, enter the first pipe
            ticks = Pipes * 50 - 1;  // the lines left before the water leaves the last pipe
            state.ResumeTiming();
        }
        form->Timer1Timer(nullptr);
        --ticks;
    }
}
BENCHMARK(BM_WaterStep);

// From the start of a process to its first frame on the (offscreen)
// screen, as the process itself measures it: the game beside a bare main
// window with a menu.
static void RunProbe(benchmark::State& state, const char* which)
{
    for (auto _ : state) {
        int output[2];
        if (pipe(output) != 0) {
            state.SkipWithError("cannot make a pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::string startedAt = std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec);
        char* const arguments[] = {const_cast<char*>(KRANOLIT_STARTUP_PROBE), const_cast<char*>(which),
                                   const_cast<char*>(startedAt.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, KRANOLIT_STARTUP_PROBE, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        char text[64] = {};
        const ssize_t length = spawned == 0 ? read(output[0], text, sizeof text - 1) : -1;
        close(output[0]);
        int status = 0;
        if (spawned == 0)
            waitpid(child, &status, 0);
        if (spawned != 0 || length <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(double(std::atoll(text)) * 1e-9);
    }
}

static void BM_StartupToFirstFrame(benchmark::State& state)
{
    RunProbe(state, "game");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

static void BM_StartupBareWindow(benchmark::State& state)
{
    RunProbe(state, "bare");
}
BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

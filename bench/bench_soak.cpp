// Soak: a thousand games played through to their end in one process, with
// the resident memory sampled every hundred games.  The line must stay
// flat: what one game takes, the next one gives back.
#include "frame.h"

#include "main/widgets.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Resident memory of this process in MiB, from /proc/self/statm.
double ResidentMiB()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1.0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return -1.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One game: a new board, pieces laid on random cells (some covering others)
// and the water ticked, countdown and all, until the game ends.  The cells
// come from a generator of the soak's own.
int PlayOneGame(TBenchForm& form, TRandomGenerator& choices)
{
    form->Nowagra1Click(nullptr);
    const int pieces = 10 + choices.Next() % 30;
    for (int i = 0; i < pieces; ++i) {
        const int x = 97 + choices.Next() % 700, y = 3 + choices.Next() % 500;
        form->FormDragDrop(form.operator->(), &form.Seam().Handle(), x, y);
    }
    int ticks = 0;
    while (form->GameState() == TGameState::Running && ticks < 100000) {
        form->Timer1Timer(nullptr);
        ++ticks;
    }
    return ticks;
}

}  // namespace

static void BM_Soak1000Games(benchmark::State& state)
{
    constexpr int Games = 1000, Every = 100;
    for (auto _ : state) {
        TBenchForm form;
        form.Seam().Timer().blockSignals(true);
        TRandomGenerator choices(20261216);
        double samples[Games / Every + 1] = {};
        std::int64_t ticks = 0;
        for (int game = 1; game <= Games; ++game) {
            ticks += PlayOneGame(form, choices);
            if (form->GameState() != TGameState::NoGame) {
                state.SkipWithError("a game did not end");
                return;
            }
            if (game % Every == 0)
                samples[game / Every] = ResidentMiB();
        }
        for (int i = 1; i <= Games / Every; ++i)
            state.counters["rss_game" + std::to_string(i * Every) + "_MiB"] = samples[i];
        const double growth = samples[Games / Every] - samples[1];
        state.counters["growth_100_to_1000_MiB"] = growth;
        state.counters["ticks"] = double(ticks);
        if (growth >= 1.0)
            state.SkipWithError("resident memory grew by 1 MiB or more from game 100 to game 1000");
    }
}
BENCHMARK(BM_Soak1000Games)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

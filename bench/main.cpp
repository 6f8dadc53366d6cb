// Runs the benchmarks inside one application object on the offscreen
// platform, and ends with one table: every benchmark beside the memcpy of
// one whole frame measured in the same run, the soak's memory line, and
// the start-up beside a bare Qt main window.
#include "platform/application.h"
#include "startup/setup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Whether a run ended without a measurement, and why.  Google Benchmark 1.8
// renamed a run's `error_occurred` and `error_message` to `skipped` and
// `skip_message`; Debian 12 has 1.7, Debian 13 has 1.9.
template <typename TRun>
bool Failed(const TRun& run)
{
    // Only the branch whose member exists in TRun is instantiated, so the other name need not
    // compile. Comparing with a value-initialised object works whatever type the member has, its
    // zero value meaning not skipped.
    if constexpr (requires { run.skipped; })
        return run.skipped != decltype(run.skipped){};
    else
        return run.error_occurred;
}

template <typename TRun>
const std::string& FailureMessage(const TRun& run)
{
    if constexpr (requires { run.skip_message; })
        return run.skip_message;
    else
        return run.error_message;
}

// The console's usual report, with the runs kept for the table.
class TTableReporter : public benchmark::ConsoleReporter {
public:
    // The base class prints first, as usual. Only plain iteration runs are copied, so the mean and
    // median rows that repetitions add never reach the table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                Runs.push_back(run);
    }

    // The table waits until the last run is in, because a ratio needs the memcpy run wherever that
    // comes in the order.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        PrintTable();
    }

private:
    std::vector<Run> Runs;

    // Seconds per iteration: wall time for the benchmarks measured on the
    // wall clock or timed by hand, processor time for the others.
    static double Seconds(const Run& run)
    {
        // The library appends these suffixes to the name for UseRealTime and UseManualTime, and
        // puts hand-set times in the real time total. Both totals cover all iterations: 2 s over 4
        // iterations gives 0.5 s.
        const std::string name = run.benchmark_name();
        const bool wall = name.find("/real_time") != std::string::npos || name.find("/manual_time") != std::string::npos;
        const double total = wall ? run.real_accumulated_time : run.cpu_accumulated_time;
        return run.iterations > 0 ? total / double(run.iterations) : 0.0;
    }

    // Picks the largest unit that leaves at least one whole unit, so 0.0025 s prints as 2.50 ms;
    // anything under a microsecond is in nanoseconds.
    static std::string Duration(double seconds)
    {
        char text[32];
        if (seconds >= 1.0)
            std::snprintf(text, sizeof text, "%.2f s", seconds);
        else if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        return text;
    }

    // Cuts the name at its first slash, so BM_Soak1000Games/iterations:1/real_time becomes
    // BM_Soak1000Games. A name without a slash stays whole, as find then returns npos.
    static std::string ShortName(const Run& run)
    {
        const std::string name = run.benchmark_name();
        return name.substr(0, name.find('/'));
    }

    // The first run of that name that did not fail, or null. The pointer leads into Runs and holds
    // only while nothing more is added, which is so once the table is being printed.
    const Run* Find(const std::string& name) const
    {
        for (const Run& run : Runs)
            if (ShortName(run) == name && !Failed(run))
                return &run;
        return nullptr;
    }

    void PrintTable() const
    {
        const Run* frame = Find("BM_FrameMemcpy");
        // Zero stands for a yardstick that was filtered out or failed; the rows below then show
        // their time without a ratio.
        const double yardstick = frame ? Seconds(*frame) : 0.0;
        std::printf("\n| Benchmark | Time | memcpy of one 800x524 frame | Ratio |\n");
        std::printf("|---|---:|---:|---:|\n");
        for (const Run& run : Runs) {
            const std::string name = ShortName(run);
            // The yardstick itself gets no row, and the soak and start-up runs have tables of
            // their own further down. rfind from position 0 tests for a prefix.
            if (name == "BM_FrameMemcpy" || name == "BM_Soak1000Games" || name.rfind("BM_Startup", 0) == 0)
                continue;
            if (Failed(run)) {
                std::printf("| %s | error: %s | | |\n", name.c_str(), FailureMessage(run).c_str());
                continue;
            }
            const double seconds = Seconds(run);
            if (yardstick > 0.0)
                std::printf("| %s | %s | %s | %.2f |\n", name.c_str(), Duration(seconds).c_str(),
                            Duration(yardstick).c_str(), seconds / yardstick);
            else
                std::printf("| %s | %s | (not run) | |\n", name.c_str(), Duration(seconds).c_str());
        }

        const Run* game = Find("BM_StartupToFirstFrame");
        const Run* bare = Find("BM_StartupBareWindow");
        // The ratio needs both start-up runs, so if either is absent or failed the whole table is
        // left out.
        if (game && bare) {
            std::printf("\n| Start-up to the first frame | Time | Bare Qt main window | Ratio |\n");
            std::printf("|---|---:|---:|---:|\n");
            std::printf("| Kranolit | %s | %s | %.2f |\n", Duration(Seconds(*game)).c_str(),
                        Duration(Seconds(*bare)).c_str(), Seconds(*game) / Seconds(*bare));
        }

        for (const Run& run : Runs) {
            if (ShortName(run) != "BM_Soak1000Games")
                continue;
            std::printf("\n| Soak: 1000 games in one process | Resident memory |\n");
            std::printf("|---|---:|\n");
            // These steps must match the counter names the soak writes, rss_game100_MiB up to
            // rss_game1000_MiB. A counter that is not there, as after a failed run, just loses its
            // row.
            for (int game = 100; game <= 1000; game += 100) {
                const auto it = run.counters.find("rss_game" + std::to_string(game) + "_MiB");
                if (it != run.counters.end())
                    std::printf("| after game %d | %.2f MiB |\n", game, double(it->second));
            }
            const auto growth = run.counters.find("growth_100_to_1000_MiB");
            if (growth != run.counters.end())
                std::printf("| growth, game 100 to game 1000 | %+.3f MiB |\n", double(growth->second));
            // The total is printed undivided, which is the time of the 1000 games because the soak
            // is fixed at one iteration.
            std::printf("| time for the 1000 games | %s |\n", Duration(run.real_accumulated_time).c_str());
            if (Failed(run))
                std::printf("| error | %s |\n", FailureMessage(run).c_str());
        }
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it has to be set before
    // that. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    SetUpApplication();
    // Initialize takes the flags it knows out of argv; whatever is left counts as unrecognised and
    // ends the program with 1 before a benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TTableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

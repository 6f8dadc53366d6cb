// The model of a careful player over many random boards a level: how often
// a sighted player wins beside one who plays by ear, in full and in brief
// speech, at each pace.  Prints one table.
//
//   kranolit_model [--boards N] [--rate WORDS_PER_SECOND]
#include "model/playermodel.h"

#include "main/statusline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct TTally {
    int Won = 0;
    double Listening = 0.0;  // in won games
};

}  // namespace

int main(int argc, char** argv)
{
    int boards = 300;
    double rate = 3.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--boards") == 0)
            boards = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rate") == 0)
            rate = std::atof(argv[i + 1]);
    }
    // The boards: seeds drawn once from a fixed generator, none chosen.
    std::mt19937 draw(20261218u);
    std::vector<std::uint32_t> seeds(std::size_t(boards) * 3);
    for (std::uint32_t& seed : seeds)
        seed = draw();

    std::printf("A careful player, the same plan for both: sighted %.1f s a piece; by ear %.1f words a second\n",
                TModelPlayer{}.SightedSecondsPerPiece, rate);
    std::printf("(%d random boards a level; boards without a pipeline to build left out)\n\n", boards);
    std::printf("| level | pace | boards | sighted | by ear, full | ratio | by ear, brief | ratio |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    int levelIndex = 0;
    for (const TLevel level : {TLevel::Beginner, TLevel::Intermediate, TLevel::Expert}) {
        for (const TPace pace : AllPaces) {
            TTally sighted, full, brief;
            int planned = 0;
            for (int b = 0; b < boards; ++b) {
                const std::uint32_t seed = seeds[std::size_t(levelIndex * boards + b)];
                TModelPlayer eye;
                const TModelGame seen = PlayModel(seed, level, pace, eye);
                if (!seen.Planned)
                    continue;
                ++planned;
                sighted.Won += seen.Won;
                TModelPlayer ear;
                ear.Listener = TListener::ByEar;
                ear.WordsPerSecond = rate;
                const TModelGame heardFull = PlayModel(seed, level, pace, ear);
                full.Won += heardFull.Won;
                ear.Wording = Spoken::TWording::Brief;
                const TModelGame heardBrief = PlayModel(seed, level, pace, ear);
                brief.Won += heardBrief.Won;
            }
            const auto percent = [&](const TTally& t) { return planned ? 100.0 * t.Won / planned : 0.0; };
            const auto ratio = [&](const TTally& t) { return sighted.Won ? double(t.Won) / sighted.Won : 0.0; };
            const QString paceName = pace == TPace::Normal ? QStringLiteral("1") : pace == TPace::Slower ? QStringLiteral("1.5") : QStringLiteral("2");
            std::printf("| %s | %s | %d | %.1f%% | %.1f%% | %.2f | %.1f%% | %.2f |\n", LevelWord(level).toUtf8().constData(),
                        paceName.toUtf8().constData(), planned, percent(sighted), percent(full), ratio(full),
                        percent(brief), ratio(brief));
        }
        ++levelIndex;
    }
    return 0;
}

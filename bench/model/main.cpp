// The model of a careful player over many random boards a level: how often
// a sighted player wins beside one who plays by ear, in full speech, in
// brief speech and in brief speech with sounds, at each pace.  Prints one
// table.
//
//   kranolit_model [--boards N] [--rate WORDS_PER_SECOND] [--orca 43|48]
//   kranolit_model --predict SEED LEVEL [--orca 43|48]
//
// --orca chooses whose words are counted: Orca 43 says "powiadomienie"
// before each message (the default, the slower), Orca 48 does not.
// --predict plays the one board as the blind player of the real-game test
// does (brief speech, normal pace) and prints "won" or "lost", whether the
// outcome holds however the player's timing strays by 1.5 s ("clear" or
// "close"), and then each key with its time from the start of the game.
#include "model/playermodel.h"

#include "main/statusline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// How far either way the real player's timing may stray from the model's
// (Orca's answers come a little after the key, keys a little late on a
// busy machine) while a board's outcome stays the model's.
constexpr double TimingLeeway = 1.5;

int Predict(std::uint32_t seed, int level, int roleWords)
{
    if (level < 1 || level > 3) {
        std::fprintf(stderr, "kranolit_model: the level is 1, 2 or 3\n");
        return 2;
    }
    const TLevel chosen = level == 1 ? TLevel::Beginner : level == 2 ? TLevel::Intermediate : TLevel::Expert;
    TModelPlayer ear;
    ear.Listener = TListener::ByEar;
    ear.Wording = Spoken::TWording::Brief;
    ear.RoleWords = roleWords;
    const TModelGame game = PlayModel(seed, chosen, TPace::Normal, ear);
    if (!game.Planned) {
        std::printf("unplanned\n");
        return 0;
    }
    std::printf("%s %s\n", game.Won ? "won" : "lost", ClearOutcome(seed, chosen, TimingLeeway) ? "clear" : "close");
    for (const TModelKey& key : game.Keys)
        std::printf("%.2f %s\n", key.At, key.Key.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int boards = 300;
    double rate = 3.0;
    int roleWords = 1;
    long predictSeed = -1;
    int predictLevel = 0;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--boards") == 0 && value)
            boards = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rate") == 0 && value)
            rate = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--orca") == 0 && value)
            roleWords = std::atoi(argv[++i]) < 45 ? 1 : 0;
        else if (std::strcmp(argv[i], "--predict") == 0 && i + 2 < argc) {
            predictSeed = std::strtol(argv[++i], nullptr, 10);
            predictLevel = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "kranolit_model: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (predictSeed >= 0)
        return Predict(std::uint32_t(predictSeed), predictLevel, roleWords);

    // The boards: seeds drawn once from a fixed generator, none chosen.
    std::mt19937 draw(20261218u);
    std::vector<std::uint32_t> seeds(std::size_t(boards) * 3);
    for (std::uint32_t& seed : seeds)
        seed = draw();

    std::printf("A careful player, the same plan for both: sighted %.1f s a piece; by ear %.1f words a second, "
                "the screen reader's echo of a key and %s\n",
                TModelPlayer{}.SightedSecondsPerPiece, rate,
                roleWords ? "its word for a message counted (Orca 43)" : "no word for a message (Orca 48)");
    std::printf("(%d random boards a level; boards without a pipeline to build left out; with sounds K plays the "
                "queue, %.2f s a piece)\n\n",
                boards, TModelPlayer{}.SoundSeconds);
    std::printf("| level | pace | boards | sighted | by ear, full | ratio | by ear, brief | ratio "
                "| brief, sounds | ratio |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int levelIndex = 0;
    for (const TLevel level : {TLevel::Beginner, TLevel::Intermediate, TLevel::Expert}) {
        for (const TPace pace : AllPaces) {
            int sighted = 0, full = 0, brief = 0, sounds = 0;
            int planned = 0;
            for (int b = 0; b < boards; ++b) {
                const std::uint32_t seed = seeds[std::size_t(levelIndex * boards + b)];
                TModelPlayer eye;
                const TModelGame seen = PlayModel(seed, level, pace, eye);
                if (!seen.Planned)
                    continue;
                ++planned;
                sighted += seen.Won;
                TModelPlayer ear;
                ear.Listener = TListener::ByEar;
                ear.WordsPerSecond = rate;
                ear.RoleWords = roleWords;
                full += PlayModel(seed, level, pace, ear).Won;
                ear.Wording = Spoken::TWording::Brief;
                brief += PlayModel(seed, level, pace, ear).Won;
                ear.Sounds = true;
                sounds += PlayModel(seed, level, pace, ear).Won;
            }
            const auto percent = [&](int won) { return planned ? 100.0 * won / planned : 0.0; };
            const auto ratio = [&](int won) { return sighted ? double(won) / sighted : 0.0; };
            const char* paceName = pace == TPace::Normal ? "1" : pace == TPace::Slower ? "1.5" : "2";
            std::printf("| %s | %s | %d | %.1f%% | %.1f%% | %.2f | %.1f%% | %.2f | %.1f%% | %.2f |\n",
                        LevelWord(level).toUtf8().constData(), paceName, planned, percent(sighted), percent(full),
                        ratio(full), percent(brief), ratio(brief), percent(sounds), ratio(sounds));
        }
        ++levelIndex;
    }
    return 0;
}

// Generates every sound of the game from the table of sounds and writes the
// files the build embeds:
//
//   kranolit_soundgen TABLE OUTDIR
//
// TABLE is res/sounds.txt (a name, a length in milliseconds and the
// partials in hertz a line; # begins a comment); OUTDIR receives NAME.wav
// for each sound: 16-bit PCM, mono, 44100 Hz.  A sound is the sum of its
// partials at equal strength under one envelope: a rise of a few
// milliseconds, a decay as of a plucked string, and a short fall to
// silence, so that no sound starts or stops with a click; then a tail of
// silence.  A player that starts a stream on the sound server and stops it
// as soon as it has handed over the last sample loses what the server
// still holds; a stream shorter than what the server waits for before it
// starts playing (about 125 ms from Qt 6.4 on PulseAudio) is never heard
// at all.  The tail is what gets lost.
//
// The table must keep its sounds apart by ear and by a listening program:
// partials of two different sounds closer than MinimumSpacing hertz, or
// above what the rate carries, fail the build.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 44100;
constexpr double MinimumSpacing = 60.0;
// The loudest a sound gets, as a share of full scale; its partials share it.
constexpr double Peak = 0.45;
constexpr double RiseMs = 6.0;
constexpr double FallMs = 20.0;
constexpr int TailMs = 200;

struct TSound {
    std::string Name;
    int Milliseconds = 0;
    std::vector<double> Partials;
};

bool Fail(const std::string& message)
{
    std::cerr << "kranolit_soundgen: " << message << '\n';
    return false;
}

bool ReadTable(const char* path, std::vector<TSound>& sounds)
{
    std::ifstream in(path);
    if (!in)
        return Fail(std::string("cannot read ") + path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        TSound sound;
        if (!(words >> sound.Name))
            continue;
        double hertz = 0.0;
        if (!(words >> sound.Milliseconds))
            return Fail(std::string(path) + ":" + std::to_string(number) + ": no length");
        while (words >> hertz)
            sound.Partials.push_back(hertz);
        if (!words.eof() || sound.Partials.empty() || sound.Milliseconds < 40 || sound.Milliseconds > 1000)
            return Fail(std::string(path) + ":" + std::to_string(number) + ": expected NAME MILLISECONDS HERTZ...");
        sounds.push_back(sound);
    }
    return !sounds.empty() || Fail(std::string(path) + ": no sounds");
}

bool CheckApart(const std::vector<TSound>& sounds)
{
    for (std::size_t a = 0; a < sounds.size(); ++a) {
        for (const double hertz : sounds[a].Partials)
            if (hertz < 100.0 || hertz > SampleRate / 4.0)
                return Fail(sounds[a].Name + ": a partial of " + std::to_string(hertz) + " Hz");
        for (std::size_t b = a + 1; b < sounds.size(); ++b)
            for (const double one : sounds[a].Partials)
                for (const double other : sounds[b].Partials)
                    if (std::abs(one - other) < MinimumSpacing)
                        return Fail(sounds[a].Name + " and " + sounds[b].Name + " have partials closer than " +
                                    std::to_string(MinimumSpacing) + " Hz");
    }
    return true;
}

std::vector<std::int16_t> Samples(const TSound& sound)
{
    const int count = SampleRate * sound.Milliseconds / 1000;
    const double rise = RiseMs * SampleRate / 1000.0;
    const double fall = FallMs * SampleRate / 1000.0;
    // The decay leaves a sixth of the strength at the start of the fall.
    const double decay = (count - fall) / std::log(6.0);
    const double share = Peak / double(sound.Partials.size());
    std::vector<std::int16_t> samples(std::size_t(count + SampleRate * TailMs / 1000), 0);
    for (int i = 0; i < count; ++i) {
        double envelope = std::exp(-i / decay);
        if (i < rise)
            envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / rise);
        if (const double left = count - 1 - i; left < fall)
            envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / fall);
        double value = 0.0;
        for (const double hertz : sound.Partials)
            value += std::sin(2.0 * std::numbers::pi * hertz * i / SampleRate);
        samples[std::size_t(i)] = std::int16_t(std::lround(32767.0 * share * envelope * value));
    }
    return samples;
}

void Put16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t value)
{
    Put16(out, std::uint16_t(value & 0xFFFF));
    Put16(out, std::uint16_t(value >> 16));
}

// The canonical 44-byte header of a PCM file, then the samples.
bool WriteWave(const std::string& path, const std::vector<std::int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto data = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, SampleRate);
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, data);
    for (const std::int16_t sample : samples)
        Put16(out, std::uint16_t(sample));
    out.close();
    return out.good() || Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kranolit_soundgen TABLE OUTDIR\n";
        return 2;
    }
    std::vector<TSound> sounds;
    if (!ReadTable(argv[1], sounds) || !CheckApart(sounds))
        return 1;
    for (const TSound& sound : sounds)
        if (!WriteWave(std::string(argv[2]) + "/" + sound.Name + ".wav", Samples(sound)))
            return 1;
    return 0;
}

// sounds.cpp -- speech, bellow and plop; writing and checking the sound files.
//
// [SECTION] speech
// [SECTION] the bellow
// [SECTION] the plop
// [SECTION] files and checks
#include "sounds.h"

#include "bmp_file.h"
#include "synth.h"
#include "wav_file.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// [SECTION] speech -----------------------------------------------------------------------

std::vector<float> speak(const QString& text, const QStringList& voice, std::vector<std::string>& problems) {
    QProcess espeak;
    QStringList args = voice;
    args << "--stdout" << text;
    espeak.start("espeak-ng", args);
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
        problems.push_back("espeak-ng did not run (install espeak-ng)");
        return {};
    }
    const QByteArray out = espeak.readAllStandardOutput();
    std::vector<uint8_t> bytes(out.begin(), out.end());
    WavFormat format;
    std::vector<float> samples;
    std::string reason;
    if (!decodeWav(bytes, format, samples, reason) || format.sampleRate != kSampleRate) {
        problems.push_back("espeak-ng output unreadable: " + reason);
        return {};
    }
    return samples;
}

// An announcer over the arena's loudspeakers: trimmed, brightened, with a short echo.
std::vector<float> announce(std::vector<float> voice) {
    size_t first = 0;
    while (first < voice.size() && std::abs(voice[first]) < 0.02f) ++first;
    size_t last = voice.size();
    while (last > first && std::abs(voice[last - 1]) < 0.02f) --last;
    voice = std::vector<float>(voice.begin() + static_cast<long>(first), voice.begin() + static_cast<long>(last));
    Biquad low, presence;
    low.highpass(120, 0.7);
    presence.bandpass(2600, 1.2);
    for (float& s : voice) {
        const float x = low.process(s);
        s = x + 0.6f * presence.process(x);
    }
    const size_t d1 = kSampleRate * 11 / 100, d2 = kSampleRate * 23 / 100;
    std::vector<float> out(voice.size() + d2 + kSampleRate / 10, 0.0f);
    for (size_t i = 0; i < voice.size(); ++i) {
        out[i] += voice[i];
        out[i + d1] += 0.28f * voice[i];
        out[i + d2] += 0.11f * voice[i];
    }
    normalise(out, 0.95f);
    fade(out, 40, kSampleRate / 8);
    return out;
}

// [SECTION] the bellow -------------------------------------------------------------------

// A low, rough "mmm-OOOH-aaah": a growling source through moving vowel formants.
std::vector<float> bellow() {
    const int n = kSampleRate * 12 / 10;
    std::vector<float> out(n);
    Noise jitter(11), breath(12);
    Biquad f1, f2, f3, body;
    double phase = 0, drift = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        // Pitch: rises into the call, holds, then sinks as the breath runs out.
        double f0 = t < 0.15 ? 88 + 200 * t : t < 0.75 ? 118 + 20 * (t - 0.15) : 130 - 120 * (t - 0.75);
        drift = drift * 0.999 + jitter.next() * 0.001;
        f0 *= 1.0 + 4.0 * drift + 0.015 * std::sin(2 * kPi * 6.0 * t);
        phase += f0 / kSampleRate;
        phase -= std::floor(phase);
        // Sawtooth with a sub-harmonic wobble gives the growl.
        double source = 0;
        for (int h = 1; h * f0 < 3500; ++h) source += std::sin(2 * kPi * h * phase) / std::pow(h, 1.1);
        source *= 0.75 + 0.25 * std::sin(kPi * phase + 0.5);
        source += 0.25 * breath.next();
        // Vowel: nasal "m", then "oo", opening to "aa", closing again.
        const double open = t < 0.12 ? 0.0 : t < 0.55 ? (t - 0.12) / 0.43 : t < 0.85 ? 1.0 : 1.0 - (t - 0.85) / 0.35;
        f1.bandpass(260 + 420 * open, 4.5);
        f2.bandpass(850 + 350 * open, 5.0);
        f3.bandpass(2300, 6.0);
        body.lowpass(1800 + 900 * open, 0.8);
        const float s = static_cast<float>(source);
        double v = 1.2 * f1.process(s) + 0.8 * f2.process(s) + 0.25 * f3.process(s) + 0.15 * body.process(s);
        if (t < 0.12) v *= 0.35 + 5.4 * t; // hummed onset
        const double env = std::min(1.0, t / 0.08) * std::min(1.0, (1.2 - t) / 0.35);
        out[i] = static_cast<float>(v * env);
    }
    normalise(out, 0.92f);
    return out;
}

// [SECTION] the plop ---------------------------------------------------------------------

// "Pu!": a lip pop whose pitch leaps up as it fades, like a cork or a bubble.
std::vector<float> plop() {
    const int n = kSampleRate * 28 / 100;
    std::vector<float> out(n);
    Noise click(21);
    Biquad soften;
    soften.lowpass(3000, 0.7);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double f = 180 + 720 * (1 - std::exp(-t / 0.03));
        phase += f / kSampleRate;
        double v = std::sin(2 * kPi * phase) + 0.25 * std::sin(4 * kPi * phase);
        v *= std::min(1.0, t / 0.003) * std::exp(-t / 0.07);
        if (t < 0.006) v += 0.5 * click.next() * (1 - t / 0.006);
        out[i] = soften.process(static_cast<float>(v));
    }
    normalise(out, 0.9f);
    fade(out, 0, kSampleRate / 50);
    return out;
}

// [SECTION] files and checks -------------------------------------------------------------

std::string describe(const char* fmt, double a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

} // namespace

double loopJoinShare(const std::vector<float>& s) {
    if (s.size() < 2) return 0;
    const double join = std::abs(s.front() - s.back());
    size_t bigger = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (std::abs(s[i] - s[i - 1]) >= join) ++bigger;
    }
    return double(bigger) / double(s.size() - 1);
}

std::vector<SoundFile> makeSounds(std::vector<std::string>& problems) {
    std::vector<SoundFile> out;
    const QStringList voice = {"-v", "en-us+m3", "-s", "135", "-p", "42", "-a", "190"};
    out.push_back({"ready.wav", announce(speak("Ready?", voice, problems)), false, "the announcer: \"Ready?\""});
    const QStringList shout = {"-v", "en-us+m3", "-s", "150", "-p", "68", "-a", "200"};
    out.push_back({"go.wav", announce(speak("Go!", shout, problems)), false, "the announcer: \"Go!\""});
    out.push_back({"pu.wav", plop(), false, "a comic lip-pop plop (\"pu!\")"});
    out.push_back({"cow1.wav", bellow(), false, "the bull's bellow, a rough \"mmm-OOOH-aaah\""});
    out.push_back({"Bgm.wav", makeCountryTune(), true,
                   "a country hoedown in G (fiddle, banjo, guitar, bass, brushes), 16 bars at 132 bpm, looping"});
    return out;
}

void writeSounds(const std::vector<SoundFile>& sounds, const std::string& dir, std::vector<std::string>& problems) {
    for (const SoundFile& sound : sounds) {
        const std::string path = dir + "/" + sound.file;
        if (sound.samples.empty()) {
            problems.push_back(path + ": no samples");
            continue;
        }
        if (!writeFile(path, encodeWav8(sound.samples))) {
            problems.push_back("cannot write " + path);
            continue;
        }
        std::vector<uint8_t> bytes;
        WavFormat format;
        std::vector<float> back;
        std::string reason;
        if (!readFile(path, bytes) || !decodeWav(bytes, format, back, reason)) {
            problems.push_back(path + ": " + reason);
            continue;
        }
        if (format.sampleRate != kSampleRate || format.bitsPerSample != 8 || back.size() != sound.samples.size()) {
            problems.push_back(path + ": not 8-bit mono at 22050 Hz with all its samples");
        }
        if (sound.loops && loopJoinShare(back) < 0.05) {
            problems.push_back(path + describe(": the loop joint clicks (only %.1f%% of steps are as big)",
                                               100 * loopJoinShare(back)));
        }
    }
}

} // namespace assetgen

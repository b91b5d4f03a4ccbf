// music.cpp -- the ride music: a 16-bar country hoedown in G at 132 bpm. Every note is
// mixed into a buffer that wraps around, so notes still ringing at the end sound on at the
// start and the loop has no joint to hear.
//
// [SECTION] score
// [SECTION] instruments
// [SECTION] arrangement
#include "sounds.h"

#include "synth.h"
#include "wav_file.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBeat = 10000;          // samples a beat: 132.3 bpm, a whole number of samples
constexpr int kEighth = kBeat / 2;
constexpr int kBar = 4 * kBeat;
constexpr int kBars = 16;

// [SECTION] score ------------------------------------------------------------------------

// One chord a bar.
const std::array<const char*, kBars> kChords = {"G", "G", "C", "G", "G", "G", "D", "D",
                                                "G", "G", "C", "C", "G", "D", "G", "G"};

// The fiddle's tune in eighths: a note, "-" holds the one before, "." rests.
const std::array<const char*, kBars> kTune = {
    "G4 B4 D5 B4 G4 B4 D5 E5", "D5 - B4 - G4 A4 B4 D5",    "E5 - E5 D5 C5 - E5 G5",   "D5 - B4 - G4 - . .",
    "G4 B4 D5 G5 F#5 G5 E5 D5", "B4 - D5 - G4 A4 B4 C5",   "D5 - F#5 E5 D5 C5 B4 A4", "A4 - F#4 A4 D5 - . .",
    "B4 D5 G5 D5 B4 D5 G5 A5", "B5 - A5 G5 E5 D5 B4 D5",  "E5 G5 E5 C5 E5 - G5 E5",  "D5 C5 A4 C5 E5 - D5 C5",
    "B4 D5 G4 B4 D5 - B4 D5",  "A4 - F#4 A4 C5 - B4 A4",  "G4 B4 D5 B4 A4 F#4 D4 F#4", "G4 - - - . D4 E4 F#4",
};

struct Chord {
    const char* root; // bass octave
    const char* fifth;
    std::array<const char*, 3> triad; // guitar voicing
    std::array<const char*, 4> roll;  // banjo roll notes
};

Chord chordOf(const std::string& name) {
    if (name == "C") return {"C2", "G2", {"C4", "E4", "G4"}, {"G4", "C5", "E5", "C5"}};
    if (name == "D") return {"D2", "A2", {"D4", "F#4", "A4"}, {"A4", "D5", "F#5", "D5"}};
    return {"G2", "D2", {"G3", "B3", "D4"}, {"G4", "B4", "D5", "B4"}};
}

std::vector<std::string> tokens(const char* line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// [SECTION] instruments ------------------------------------------------------------------

// Fiddle: a bowed, slightly nasal tone with vibrato that starts after the attack.
std::vector<float> fiddle(double freq, int length) {
    std::vector<float> out(length + kSampleRate / 20);
    Biquad body, nasal;
    body.lowpass(3800, 0.9);
    nasal.bandpass(1500, 2.0);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double vib = 1.0 + 0.006 * std::sin(2 * kPi * 5.6 * t) * std::min(1.0, std::max(0.0, (t - 0.08) / 0.1));
        phase += freq * vib / kSampleRate;
        phase -= std::floor(phase);
        double v = 0;
        for (int h = 1; h * freq < 5000; ++h) v += std::sin(2 * kPi * h * phase) / h;
        const double release = i < size_t(length) ? 1.0 : 1.0 - double(i - length) / (out.size() - length);
        const double env = std::min(1.0, t / 0.025) * release * (0.85 + 0.15 * std::exp(-t / 0.05));
        const float x = static_cast<float>(v * env);
        out[i] = body.process(x) + 0.5f * nasal.process(x);
    }
    return out;
}

// Upright bass: a round pluck.
std::vector<float> bass(double freq) {
    const int n = kBeat * 2;
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.28);
        out[i] = static_cast<float>(env * (std::sin(2 * kPi * freq * t) + 0.35 * std::sin(4 * kPi * freq * t) +
                                           0.1 * std::sin(6 * kPi * freq * t)));
    }
    return out;
}

std::vector<float> brush(uint32_t seed) {
    const int n = kSampleRate / 6;
    std::vector<float> out(n);
    Noise noise(seed);
    Biquad hp, lp;
    hp.highpass(1800, 0.7);
    lp.lowpass(7000, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        out[i] = lp.process(hp.process(noise.next())) * static_cast<float>(std::exp(-t / 0.045));
    }
    return out;
}

std::vector<float> kick() {
    const int n = kSampleRate / 6;
    std::vector<float> out(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        phase += (50 + 70 * std::exp(-t / 0.03)) / kSampleRate;
        out[i] = static_cast<float>(std::sin(2 * kPi * phase) * std::exp(-t / 0.08));
    }
    return out;
}

// [SECTION] arrangement ------------------------------------------------------------------

} // namespace

std::vector<float> makeCountryTune() {
    Track track(static_cast<size_t>(kBar) * kBars, true);
    uint32_t seed = 1;
    for (int bar = 0; bar < kBars; ++bar) {
        const size_t at = static_cast<size_t>(bar) * kBar;
        const Chord chord = chordOf(kChords[bar]);
        // Boom-chick: bass on 1 and 3, a muted strum and the brushes on 2 and 4.
        track.add(at, bass(noteFrequency(chord.root)), 0.33f);
        track.add(at + 2 * kBeat, bass(noteFrequency(chord.fifth)), 0.3f);
        track.add(at, kick(), 0.35f);
        track.add(at + 2 * kBeat, kick(), 0.3f);
        for (int beat : {1, 3}) {
            for (int s = 0; s < 3; ++s) {
                // A downstrum: strings a few milliseconds apart.
                track.add(at + beat * kBeat + s * 90, pluck(noteFrequency(chord.triad[s]), kBeat, 0.7, 0.985, seed++), 0.4f);
            }
            track.add(at + beat * kBeat, brush(seed++), 0.33f);
        }
        // Banjo rolls in eighths, brighter in the second half of the tune.
        for (int e = 0; e < 8; ++e) {
            const double gain = bar < 8 ? 0.36 : 0.46;
            track.add(at + e * kEighth, pluck(noteFrequency(chord.roll[e % 4]), kBeat, 0.95, 0.992, seed++),
                      static_cast<float>(e % 2 ? gain * 0.8 : gain));
        }
        // The fiddle's tune.
        const std::vector<std::string> notes = tokens(kTune[bar]);
        for (size_t e = 0; e < notes.size(); ++e) {
            if (notes[e] == "-" || notes[e] == ".") continue;
            size_t held = 1;
            while (e + held < notes.size() && notes[e + held] == "-") ++held;
            const int length = static_cast<int>(held) * kEighth - 400;
            track.add(at + e * kEighth, fiddle(noteFrequency(notes[e]), length), 0.13f);
        }
    }
    std::vector<float> mix = track.samples();
    // Remove any DC the mix carries, gently (one-pole high-pass run twice round the loop so
    // its state at the start is the state it reaches at the end).
    double state = 0, prev = 0;
    std::vector<float> filtered(mix.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < mix.size(); ++i) {
            const double y = 0.9995 * (state + mix[i] - prev);
            prev = mix[i];
            state = y;
            filtered[i] = static_cast<float>(y);
        }
    }
    normalise(filtered, 0.9f);
    // The file starts a few milliseconds before the first downbeat, at the calmest step of
    // that stretch, so the loop's joint never falls on a note's attack.
    const size_t n = filtered.size();
    size_t lead = 100;
    float calmest = 1e9f;
    for (size_t r = 100; r < 600; ++r) {
        const float step = std::abs(filtered[n - r] - filtered[n - r - 1]) + std::abs(filtered[n - r - 1] - filtered[n - r - 2]);
        if (step < calmest) {
            calmest = step;
            lead = r;
        }
    }
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = filtered[(i + n - lead) % n];
    return out;
}

} // namespace assetgen

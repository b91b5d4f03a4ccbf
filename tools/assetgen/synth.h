// synth.h -- the few sound-making parts the effects and the music share: filters, a
// plucked string, note names, and a track that mixes into a buffer (wrapping around for
// music that loops). Everything is deterministic: noise comes from seeded generators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Second-order filter (RBJ cookbook forms); coefficients may change between samples.
class Biquad {
public:
    void lowpass(double freq, double q);
    void highpass(double freq, double q);
    void bandpass(double freq, double q); // peak gain 1
    float process(float x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Frequency of a note name such as "A4", "F#5", "Bb3".
double noteFrequency(const std::string& name);

// White noise in -1..1 from a seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    float next();

private:
    uint32_t m_state;
};

// A plucked string (Karplus-Strong): `brightness` 0..1 keeps more of the pluck's highs,
// `decay` is how much of each round trip survives (near 1: long ring).
std::vector<float> pluck(double freq, int length, double brightness, double decay, uint32_t seed);

// A mix buffer. With `wrap`, samples past the end continue at the start (seamless loops).
class Track {
public:
    Track(size_t length, bool wrap) : m_samples(length, 0.0f), m_wrap(wrap) {}
    void add(size_t at, const std::vector<float>& sound, float gain);
    std::vector<float>& samples() { return m_samples; }

private:
    std::vector<float> m_samples;
    bool m_wrap;
};

// Scales so that the largest magnitude is `peak`.
void normalise(std::vector<float>& samples, float peak);

// Linear fades at both ends (in samples).
void fade(std::vector<float>& samples, int in, int out);

} // namespace assetgen

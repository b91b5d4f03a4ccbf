// synth.cpp -- sound-making parts.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "wav_file.h"

namespace assetgen {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void Biquad::lowpass(double freq, double q) {
    const double w = 2 * kPi * freq / kSampleRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::highpass(double freq, double q) {
    const double w = 2 * kPi * freq / kSampleRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::bandpass(double freq, double q) {
    const double w = 2 * kPi * freq / kSampleRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

float Biquad::process(float x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

double noteFrequency(const std::string& name) {
    static const std::map<char, int> base = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    int semis = base.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b') {
        --semis;
        ++i;
    }
    const int octave = std::stoi(name.substr(i));
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

float Noise::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>((m_state >> 8) / 8388608.0 - 1.0);
}

std::vector<float> pluck(double freq, int length, double brightness, double decay, uint32_t seed) {
    // The output itself is the delay line; reading it one (fractional) period back keeps
    // high notes in tune.
    const double period = kSampleRate / freq;
    std::vector<float> out(std::max(length, 0));
    const int burst = std::min(length, static_cast<int>(std::ceil(period)) + 1);
    Noise noise(seed);
    double smooth = 0, mean = 0;
    for (int n = 0; n < burst; ++n) {
        smooth = smooth * (1 - brightness) + noise.next() * brightness;
        out[n] = static_cast<float>(smooth);
        mean += smooth / burst;
    }
    for (int n = 0; n < burst; ++n) out[n] -= static_cast<float>(mean);
    auto at = [&out](double t) {
        const int i = static_cast<int>(std::floor(t));
        const double f = t - i;
        return out[i] * (1 - f) + out[i + 1] * f;
    };
    for (int n = burst; n < length; ++n) {
        const double t = n - period;
        out[n] = static_cast<float>(decay * 0.5 * (at(t) + at(t - 1)));
    }
    return out;
}

void Track::add(size_t at, const std::vector<float>& sound, float gain) {
    for (size_t i = 0; i < sound.size(); ++i) {
        size_t j = at + i;
        if (j >= m_samples.size()) {
            if (!m_wrap) break;
            j %= m_samples.size();
        }
        m_samples[j] += sound[i] * gain;
    }
}

void normalise(std::vector<float>& samples, float peak) {
    float big = 0;
    for (float s : samples) big = std::max(big, std::abs(s));
    if (big > 0) {
        for (float& s : samples) s *= peak / big;
    }
}

void fade(std::vector<float>& samples, int in, int out) {
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < std::min(in, n); ++i) samples[i] *= float(i) / in;
    for (int i = 0; i < std::min(out, n); ++i) samples[n - 1 - i] *= float(i) / out;
}

} // namespace assetgen

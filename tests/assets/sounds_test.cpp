// The five sounds: RIFF WAVE, PCM, 8 bits, mono, 22050 Hz, of a length that suits their
// moment in the game, audible, and the music's end running into its start without a click.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using assettest::le16;
using assettest::le32;

struct Wave {
    uint16_t tag = 0, channels = 0, bits = 0, align = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<uint8_t> data;
    bool riff = false, format = false;
};

Wave readWave(const std::string& name) {
    Wave w;
    const std::vector<uint8_t> b = assettest::resourceBytes("assets/" + name);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return w;
    w.riff = le32(b, 4) + 8 == b.size();
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        if (size > b.size() - at - 8) break;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            w.format = true;
            w.tag = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = le32(b, at + 12);
            w.byteRate = le32(b, at + 16);
            w.align = le16(b, at + 20);
            w.bits = le16(b, at + 22);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            w.data.assign(b.begin() + long(at + 8), b.begin() + long(at + 8 + size));
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

struct SoundCase {
    const char* file;
    double shortest, longest; // seconds
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.file; }

// "ready" ends before GO (1.6 s later); the bellow may come again after a second.
const SoundCase kSounds[] = {{"ready.wav", 0.3, 1.5}, {"go.wav", 0.2, 1.5}, {"pu.wav", 0.05, 1.0},
                             {"cow1.wav", 0.4, 1.5},  {"Bgm.wav", 10.0, 60.0}};

class SoundFileTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFileTest, IsEightBitMonoPcmAt22050Hz) {
    const Wave w = readWave(GetParam().file);
    EXPECT_TRUE(w.riff) << "RIFF size does not cover the file";
    ASSERT_TRUE(w.format);
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 8);
    EXPECT_EQ(w.align, 1);
    EXPECT_EQ(w.byteRate, 22050u);
}

TEST_P(SoundFileTest, LastsAsLongAsItsMomentAndIsHeard) {
    const Wave w = readWave(GetParam().file);
    const double seconds = w.data.size() / 22050.0;
    EXPECT_GE(seconds, GetParam().shortest);
    EXPECT_LE(seconds, GetParam().longest);
    int peak = 0;
    double mean = 0;
    for (uint8_t v : w.data) {
        peak = std::max(peak, std::abs(int(v) - 128));
        mean += v;
    }
    mean /= std::max<size_t>(1, w.data.size());
    EXPECT_GE(peak, 80) << "too quiet";
    EXPECT_NEAR(mean, 128.0, 3.0) << "off-centre (DC)";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFileTest, ::testing::ValuesIn(kSounds), [](const auto& info) {
    const std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

double rms(const std::vector<uint8_t>& d, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += (d[i] - 128.0) * (d[i] - 128.0);
    return std::sqrt(sum / count);
}

TEST(Music, LoopsWithoutAClick) {
    const Wave w = readWave("Bgm.wav");
    ASSERT_GT(w.data.size(), 22050u);
    const std::vector<uint8_t>& d = w.data;
    // The step from the last sample to the first is an ordinary step of the tune: plenty
    // of its own neighbouring samples differ by as much or more.
    const int join = std::abs(int(d.front()) - int(d.back()));
    size_t asBig = 0;
    for (size_t i = 1; i < d.size(); ++i) asBig += std::abs(int(d[i]) - int(d[i - 1])) >= join;
    EXPECT_GT(double(asBig) / d.size(), 0.05) << "join step " << join;
    // And it keeps playing through the join: no fade-out, no gap, about as loud either side.
    const size_t window = 22050 / 2;
    const double end = rms(d, d.size() - window, window), start = rms(d, 0, window);
    EXPECT_GT(end, 8.0);
    EXPECT_GT(start, 8.0);
    EXPECT_LT(std::max(end, start) / std::min(end, start), 3.0);
}

} // namespace

// The SDL sound device, heard through SDL's "disk" driver: what the mixer wrote is read back
// and taken apart. Sound A holds multiples of 1000, sound B the values 1..700, so every written
// sample splits into the part of each (A = v / 1000 * 1000, B = v % 1000).
#include "media/media_fixtures.h"

#include "framework/mg_context.h"
#include "media/sound.h"
#include "platform/sdl/sdl_sound_device.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFramesA = 44100; // one second, far longer than the mixer's lead over our polling
constexpr int kFramesB = 700;

// A's first sample, 30000, occurs nowhere else in it: each start of A can be seen.
int16_t valueA(int k) { return int16_t(k == 0 ? 30000 : 1000 * (1 + k % 29)); }
int16_t valueB(int k) { return int16_t(1 + k); }

std::vector<uint8_t> stereo16(int frames, int16_t (*value)(int))
{
    std::vector<uint8_t> s;
    for (int k = 0; k < frames; ++k) {
        const auto v = uint16_t(value(k));
        for (int c = 0; c < 2; ++c) {
            s.push_back(uint8_t(v));
            s.push_back(uint8_t(v >> 8));
        }
    }
    return s;
}

struct Frame {
    int a = 0; // A's value, 0 when silent
    int b = 0; // B's value, 0 when silent
};

std::vector<Frame> readOutput(const std::string& path, bool* channelsAgree)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Frame> frames;
    *channelsAgree = true;
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, raw.data() + i, 2);
        std::memcpy(&r, raw.data() + i + 2, 2);
        if (l != r)
            *channelsAgree = false;
        frames.push_back({l / 1000 * 1000, l % 1000});
    }
    return frames;
}

// The mixer runs on its own thread: wait (bounded) until the written output shows `done`.
bool waitForOutput(const std::string& path, const std::function<bool(const std::vector<Frame>&)>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool agree = true;
    while (std::chrono::steady_clock::now() < until) {
        if (done(readOutput(path, &agree)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

size_t firstWhere(const std::vector<Frame>& f, size_t from, const std::function<bool(const Frame&)>& p)
{
    for (size_t i = from; i < f.size(); ++i)
        if (p(f[i]))
            return i;
    return f.size();
}

class SdlSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        output = (dir.path() / "mix.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1); // a few times faster than real time
        platform::installSdlSoundDevice();
    }
    void TearDown() override
    {
        klSoundRelease();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    mediatest::TempDir dir;
    std::string output;
};

TEST_F(SdlSound, RestartLoopStopAndMix)
{
    ASSERT_EQ(klSoundInit(), 1);
    struct sigaction action {};
    sigaction(SIGINT, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "SDL took over SIGINT";

    const int a = klSoundLoadObject(
        dir.write("a.wav", mediatest::makeWave(1, 2, kRate, 16, stereo16(kFramesA, valueA))).c_str());
    const int b = klSoundLoadObject(
        dir.write("b.wav", mediatest::makeWave(1, 2, kRate, 16, stereo16(kFramesB, valueB))).c_str());
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    ASSERT_TRUE(boxes.boxes.empty());

    klSoundPlay(b, 1);
    ASSERT_TRUE(waitForOutput(output, [](const auto& f) {
        const size_t on = firstWhere(f, 0, [](const Frame& x) { return x.b != 0; });
        return f.size() > on + 3 * kFramesB;
    }));
    klSoundPlay(a, 0);
    ASSERT_TRUE(waitForOutput(output, [](const auto& f) {
        return firstWhere(f, 0, [](const Frame& x) { return x.a != 0; }) < f.size();
    }));
    klSoundPlay(a, 0); // again while it plays: back to its first sample
    ASSERT_TRUE(waitForOutput(output, [](const auto& f) {
        const size_t on = firstWhere(f, 0, [](const Frame& x) { return x.a != 0; });
        return f.size() > on + 2 * kFramesA; // both plays are over
    }));
    klSoundStop(b);
    const size_t stoppedAt = [&] { bool ok; return readOutput(output, &ok).size(); }();
    ASSERT_TRUE(waitForOutput(output, [&](const auto& f) { return f.size() > stoppedAt + 20000; }));
    klSoundRelease(); // closes the device: everything is written

    bool channelsAgree = false;
    const std::vector<Frame> f = readOutput(output, &channelsAgree);
    EXPECT_TRUE(channelsAgree);

    // B: from its first sample, repeated in order, until the stop; silent afterwards.
    const size_t b0 = firstWhere(f, 0, [](const Frame& x) { return x.b != 0; });
    ASSERT_LT(b0, f.size());
    const size_t bEnd = firstWhere(f, b0, [](const Frame& x) { return x.b == 0; });
    ASSERT_GT(bEnd - b0, size_t(3 * kFramesB)) << "B did not repeat";
    for (size_t i = b0; i < bEnd; ++i)
        ASSERT_EQ(f[i].b, valueB(int((i - b0) % kFramesB))) << "B out of order at frame " << i;
    for (size_t i = bEnd; i < f.size(); ++i)
        ASSERT_EQ(f[i].b, 0) << "B heard after its stop at frame " << i;

    // A: its first samples, then from the first sample again, all of it once, then silence.
    const size_t a0 = firstWhere(f, 0, [](const Frame& x) { return x.a != 0; });
    ASSERT_LT(a0, f.size());
    const size_t restart = firstWhere(f, a0 + 1, [](const Frame& x) { return x.a == 30000; });
    ASSERT_LT(restart - a0, size_t(kFramesA)) << "the second play did not restart A";
    for (size_t i = a0; i < restart; ++i)
        ASSERT_EQ(f[i].a, valueA(int(i - a0))) << "A's first play differs at frame " << i;
    ASSERT_LE(restart + kFramesA, f.size());
    for (int k = 0; k < kFramesA; ++k)
        ASSERT_EQ(f[restart + size_t(k)].a, valueA(k)) << "A's restart differs at sample " << k;
    for (size_t i = restart + kFramesA; i < f.size(); ++i)
        ASSERT_EQ(f[i].a, 0) << "A heard after its end at frame " << i;

    // Mixed: while A played, B went on underneath.
    size_t both = 0;
    for (size_t i = a0; i < restart + kFramesA; ++i)
        both += (f[i].a != 0 && f[i].b != 0);
    EXPECT_EQ(both, restart + kFramesA - a0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// What the mixer mixed, seen from its post-mix hook on the audio thread.
struct MixWatch {
    std::atomic<int> rounds{0};
    std::atomic<int> heard{0}; // rounds with a sample that is not silence
    static void hook(void* self, Uint8* stream, int len)
    {
        auto* w = static_cast<MixWatch*>(self);
        w->rounds.fetch_add(1);
        for (int i = 0; i < len; ++i) {
            if (stream[i] != 0) {
                w->heard.fetch_add(1);
                break;
            }
        }
    }
};

bool waitUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// While nothing plays the audio thread mixes nothing at all; a play wakes it with the sound
// in its next round, and a sound that plays (a loop) is never held.
TEST_F(SdlSound, RestsWhileSilentAndWakesOnPlay)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(klSoundInit(), 1);
    MixWatch watch;
    Mix_SetPostMix(&MixWatch::hook, &watch);
    const int b = klSoundLoadObject(
        dir.write("b.wav", mediatest::makeWave(1, 2, kRate, 16, stereo16(kFramesB, valueB))).c_str());
    ASSERT_TRUE(waitUntil([&] { return watch.rounds.load() > 2; })) << "the mixer never ran";

    for (int play = 0; play < 3; ++play) {
        klSoundRest();
        const int restingAt = watch.rounds.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(120)); // five rounds' time
        EXPECT_EQ(watch.rounds.load(), restingAt) << "the mixer ran while resting";
        klSoundRest(); // again while resting: nothing changes

        const int heardBefore = watch.heard.load();
        klSoundPlay(b, 0);
        ASSERT_TRUE(waitUntil([&] { return watch.heard.load() > heardBefore; }))
            << "the play after a rest was not mixed";
        ASSERT_TRUE(waitUntil([&] { return Mix_Playing(-1) == 0; }));
    }

    klSoundPlay(b, 1);
    klSoundRest();
    const int loopingAt = watch.rounds.load();
    EXPECT_TRUE(waitUntil([&] { return watch.rounds.load() > loopingAt + 3; }))
        << "a playing loop was held";
    klSoundStop(b);
    ASSERT_TRUE(waitUntil([&] { return Mix_Playing(-1) == 0; }));
    klSoundRest();
    Mix_SetPostMix(nullptr, nullptr);
    klSoundRelease(); // while resting: the device closes without waiting for ever
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SdlSound, NoAudioDeviceIsSilentWithoutAMessage)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(klSoundInit(), 0);
    EXPECT_EQ(klSoundLoadObject(dir.write("a.wav", mediatest::makeWave(1, 1, 22050, 8, {1, 2})).c_str()), 0);
    klSoundPlay(0, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace

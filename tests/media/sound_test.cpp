// Sound objects over a recording device: the WAV reader's checks (a table of damaged files),
// the loader's order (file, then program resource), the four messages, play and stop.
#include "media/media_fixtures.h"

#include "framework/mg_context.h"
#include "media/sound.h"
#include "media/wave_reader.h"
#include "platform/program_resource.h"
#include "platform/sound_device.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mediatest::putLe16;
using mediatest::putLe32;

// An odd count, so the data chunk needs a pad byte; a reader that counted it would return 8
// samples instead of 7.
const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7};

std::vector<uint8_t> validWave() { return mediatest::makeWave(1, 1, 22050, 8, kSamples); }

// One row of the damage table. The name becomes part of a test name, so it must be unique and hold
// only letters, digits and underscores; apply edits a fresh valid file in place or replaces it.
struct WaveDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// validWave(): RIFF header 0-11, "fmt " header 12-19, fmt body 20-35, "data" header 36-43,
// samples 44-50, pad byte 51.
const std::vector<WaveDamage>& waveDamages()
{
    // Built on the first call and shared by reference, so the test range, the test names and the
    // test body all index the same rows.
    static const std::vector<WaveDamage> all = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut_in_riff_id", [](auto& b) { b.resize(3); }},
        {"cut_in_riff_size", [](auto& b) { b.resize(6); }},
        {"cut_in_form_type", [](auto& b) { b.resize(10); }},
        {"cut_after_form_type", [](auto& b) { b.resize(12); }},
        {"cut_in_fmt_header", [](auto& b) { b.resize(16); }},
        {"cut_in_fmt_body", [](auto& b) { b.resize(30); }},
        {"cut_in_data_header", [](auto& b) { b.resize(40); }},
        {"cut_in_samples", [](auto& b) { b.resize(47); }},
        {"not_riff", [](auto& b) { b[0] = 'X'; }},
        {"not_wave", [](auto& b) { b[8] = 'A'; }},
        {"riff_size_below_form_type", [](auto& b) { putLe32(b, 4, 3); }},
        {"riff_size_huge_and_data_past_end", [](auto& b) {
             // A huge RIFF size alone is accepted, as a later test shows, so the refusal here must
             // come from the data size. Of the 52 bytes, 52 - 44 = 8 follow the data header, pad
             // byte included, and 9 are claimed.
             putLe32(b, 4, 0xFFFFFFF0);
             putLe32(b, 40, 9); // one byte more than the file holds
         }},
        {"fmt_size_past_end", [](auto& b) { putLe32(b, 16, 0x7FFFFFFF); }},
        {"fmt_shorter_than_16", [](auto& b) {
             // Drops the last two bytes of the fmt body, the bits per sample, and makes the sizes
             // agree again: 50 bytes in all, RIFF size 42. Only the short format is left to
             // refuse.
             putLe32(b, 16, 14);
             b.erase(b.begin() + 34, b.begin() + 36);
             putLe32(b, 4, uint32_t(b.size() - 8));
         }},
        {"data_size_past_end", [](auto& b) { putLe32(b, 40, 1000); }},
        {"data_size_huge", [](auto& b) { putLe32(b, 40, 0xFFFFFFFF); }},
        {"no_data_chunk", [](auto& b) { b[36] = 'x'; }},
        {"no_fmt_chunk", [](auto& b) { b[12] = 'x'; }},
        {"non_pcm_extra_past_chunk", [](auto& b) {
             // With format tag 2 the fmt body goes on after its 16 fixed bytes, so the extra size
             // sits at 20 + 16 = 36. It claims 40 bytes where 2 follow.
             b = mediatest::makeWave(2, 1, 22050, 4, kSamples, {9, 9});
             putLe16(b, 36, 40); // extra size beyond the fmt chunk
         }},
    };
    return all;
}

// The parameter is a row number in waveDamages().
class WaveReaderRefuses : public ::testing::TestWithParam<size_t> {};

TEST_P(WaveReaderRefuses, AndClearsEverything)
{
    std::vector<uint8_t> bytes = validWave();
    waveDamages()[GetParam()].apply(bytes);
    // The outputs start with values other than the cleared ones, so the checks below prove that
    // the parser reset them and did not just leave them alone.
    uint32_t size = 77;
    MgWaveFormat format;
    format.channels = 9;
    std::vector<uint8_t> data = {1};
    // The parser returns 1 for failure and 0 for success, the reverse of klSoundInit and
    // klSoundRelease.
    EXPECT_EQ(klSoundParseWave(bytes.data(), bytes.size(), &size, &format, &data), 1);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(format.channels, 0);
    EXPECT_TRUE(data.empty());
}

// The range ends at the table's size, so a new row becomes a test of its own without a change
// here.
INSTANTIATE_TEST_SUITE_P(Table, WaveReaderRefuses, ::testing::Range(size_t(0), waveDamages().size()),
                         [](const auto& info) { return std::string(waveDamages()[info.param].name); });

TEST(WaveReader, ReadsPcmInEitherChunkOrder)
{
    for (bool dataFirst : {false, true}) {
        SCOPED_TRACE(dataFirst ? "data chunk first" : "format chunk first");
        // The RIFF format lets chunks come in either order here, so the samples may be met before
        // the format that describes them.
        const auto bytes = mediatest::makeWave(1, 1, 22050, 8, kSamples, {}, dataFirst);
        uint32_t size = 0;
        MgWaveFormat f;
        std::vector<uint8_t> data;
        ASSERT_EQ(klSoundParseWave(bytes.data(), bytes.size(), &size, &f, &data), 0) << dataFirst;
        EXPECT_EQ(size, kSamples.size());
        EXPECT_EQ(data, kSamples);
        EXPECT_EQ(f.formatTag, 1);
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.samplesPerSec, 22050u);
        // 22050 samples a second times a block of 1 channel * 8 bits / 8 = 1 byte.
        EXPECT_EQ(f.avgBytesPerSec, 22050u);
        EXPECT_EQ(f.blockAlign, 1);
        EXPECT_EQ(f.bitsPerSample, 8);
        EXPECT_TRUE(f.extra.empty());
    }
}

TEST(WaveReader, ReadsWhatTheFileHoldsWhenTheRiffSizeRunsPastIt)
{
    struct Case {
        const char* name;
        uint32_t riffSize;
    };
    // The RIFF size counts from byte 8, so the right value for 52 bytes is 44. Size minus 7 gives
    // 45, which ends one byte past the file.
    const Case cases[] = {{"one byte past", uint32_t(validWave().size() - 7)},
                          {"huge", 0xFFFFFFF0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = validWave();
        putLe32(bytes, 4, c.riffSize);
        uint32_t size = 0;
        MgWaveFormat f;
        std::vector<uint8_t> data;
        ASSERT_EQ(klSoundParseWave(bytes.data(), bytes.size(), &size, &f, &data), 0);
        EXPECT_EQ(size, kSamples.size());
        EXPECT_EQ(data, kSamples);
        EXPECT_EQ(f.samplesPerSec, 22050u);
    }
}

TEST(WaveReader, KeepsTheExtraFormatBytesOfOtherFormats)
{
    // Exactly these three bytes must come back, without the size field before them or any padding
    // after them.
    const std::vector<uint8_t> extra = {0xAA, 0xBB, 0xCC};
    const auto bytes = mediatest::makeWave(2, 2, 44100, 4, kSamples, extra);
    uint32_t size = 0;
    MgWaveFormat f;
    std::vector<uint8_t> data;
    ASSERT_EQ(klSoundParseWave(bytes.data(), bytes.size(), &size, &f, &data), 0);
    EXPECT_EQ(f.formatTag, 2);
    EXPECT_EQ(f.extra, extra);
    EXPECT_EQ(data, kSamples);
}

TEST(WaveReader, SkipsUnknownChunksAndReadsFiles)
{
    std::vector<uint8_t> bytes = validWave();
    // The chunk's size field says 3, but the chunk fills 8 + 3 + 1 = 12 bytes. Placed at offset
    // 12, it puts "fmt " at 24; a reader that ignored the pad byte would look at 23.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.begin() + 12, list.begin(), list.end()); // odd size, with its pad byte
    // The inserted chunk counts towards the RIFF size: 64 bytes in all, so 56.
    putLe32(bytes, 4, uint32_t(bytes.size() - 8));
    mediatest::TempDir dir;
    uint32_t size = 0;
    MgWaveFormat f;
    std::vector<uint8_t> data;
    EXPECT_EQ(klSoundReadWave(dir.write("w.wav", bytes).c_str(), &size, &f, &data), 0);
    EXPECT_EQ(data, kSamples);
    // A missing file gives the same result as a damaged one.
    EXPECT_EQ(klSoundReadWave((dir.path() / "none.wav").c_str(), &size, &f, &data), 1);
}

// A device that records what its buffers are asked to do.
struct Log {
    // Shared by the device and all its buffers, so calls to different buffers stay in one common
    // order.
    std::vector<std::string> calls;
    // Both the count of buffers made and the id of the next one.
    int buffers = 0;
    bool refuse = false;
    // Format and samples of the latest accepted buffer only; each new one overwrites them.
    platform::AudioFormat lastFormat;
    std::vector<uint8_t> lastSamples;
};

// Holds the log without owning it, so the log must outlive the buffer. Playback has no natural end
// here: isPlaying() stays true until stop() is called.
class RecordingBuffer : public platform::SoundBuffer {
public:
    RecordingBuffer(Log* log, int id) : m_log(log), m_id(id) {}
    void play(bool loop) override
    {
        m_log->calls.push_back("play " + std::to_string(m_id) + (loop ? " loop" : " once"));
        m_playing = true;
    }
    void stop() override
    {
        // Logged even when the buffer is not playing; the release test relies on this, as it stops
        // buffers that were never started.
        m_log->calls.push_back("stop " + std::to_string(m_id));
        m_playing = false;
    }
    bool isPlaying() const override { return m_playing; }

private:
    Log* m_log;
    int m_id;
    bool m_playing = false;
};

class RecordingDevice : public platform::SoundDevice {
public:
    explicit RecordingDevice(Log* log) : m_log(log) {}
    std::unique_ptr<platform::SoundBuffer> createBuffer(const platform::AudioFormat& f,
                                                        const uint8_t* s, size_t n) override
    {
        // Refuses before anything is recorded, so the log and the next id stay as they were.
        if (m_log->refuse)
            return nullptr;
        m_log->lastFormat = f;
        m_log->lastSamples.assign(s, s + n);
        // The post-increment numbers buffers from 0, which matches the object indices as long as
        // each load succeeds.
        return std::make_unique<RecordingBuffer>(m_log, m_log->buffers++);
    }

private:
    Log* m_log;
};

class SoundObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        // Set before klSoundInit, which needs a device to return 1. The lambda refers to this
        // fixture, so TearDown has to remove it again.
        platform::setSoundDeviceFactory([this] { return std::make_unique<RecordingDevice>(&log); });
        ASSERT_EQ(klSoundInit(), 1);
        path = dir.write("s.wav", validWave());
    }
    void TearDown() override
    {
        // Release comes first, while the log that the buffers write to still exists. Then the
        // factory and the reader go, since they may refer to this fixture or to a finished test's
        // locals.
        klSoundRelease();
        platform::setSoundDeviceFactory({});
        platform::setResourceReader({});
    }
    // Gives an empty text when no box was shown, so a comparison fails cleanly instead of calling
    // back() on an empty list.
    std::string lastBox() const { return boxes.boxes.empty() ? "" : boxes.boxes.back().text; }

    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    Log log;
    mediatest::TempDir dir;
    std::string path;
};

TEST_F(SoundObjects, LoadsIntoIndicesFromZeroAndPlaysFromTheStart)
{
    EXPECT_EQ(klSoundLoadObject(path.c_str()), 0);
    // The same file loaded twice makes two independent objects.
    EXPECT_EQ(klSoundLoadObject(path.c_str()), 1);
    EXPECT_EQ(log.lastSamples, kSamples);
    EXPECT_EQ(log.lastFormat.samplesPerSec, 22050u);
    klSoundPlay(0, 0);
    klSoundPlay(1, 1);
    // Buffer 0 still counts as playing here, and the second play must reach it all the same, with
    // no stop in between.
    klSoundPlay(0, 0);
    klSoundStop(1);
    klSoundPlay(55, 0); // no buffer there: ignored
    klSoundStop(-1);
    klSoundPlay(1000, 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 0 once", "play 1 loop", "play 0 once", "stop 1"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SoundObjects, TheHundredAndFirstStopsTheProgram)
{
    for (int i = 0; i < kSoundObjectCount; ++i)
        ASSERT_EQ(klSoundLoadObject(path.c_str()), i) << lastBox();
    // 0 is also the first valid index, so the result alone does not show a failure; the box and
    // the destroyed main window do.
    EXPECT_EQ(klSoundLoadObject(path.c_str()), 0);
    EXPECT_EQ(lastBox(), "klSoundLoadObject : Object over flow");
    EXPECT_EQ(host.destroyedMainWindow, 1);
}

TEST_F(SoundObjects, NameOfTwoHundredSixtyIsRefused)
{
    // With its terminating zero the name would take 261 bytes. The text of the box tells this
    // refusal from that of a missing resource.
    const std::string name(260, 'n');
    EXPECT_EQ(klSoundLoadObject(name.c_str()), 0);
    EXPECT_EQ(lastBox(), "klSoundLoadObject : filename or resource name buffer over flow");
}

TEST_F(SoundObjects, MissingFileFallsToTheProgramResources)
{
    std::vector<std::string> asked;
    platform::setResourceReader([&](const std::string& type, const std::string& name,
                                    std::vector<uint8_t>* out) {
        // Records failed lookups too, so the order of the resource types can be checked.
        asked.push_back(type + ":" + name);
        if (type != "RCDATA" || name != "go.wav")
            return false;
        *out = validWave(); // a plain 44-byte header
        return true;
    });
    // Needs a working directory without a go.wav, or the file would be taken and the reader not
    // asked.
    EXPECT_EQ(klSoundLoadObject("go.wav"), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"WAVE:go.wav", "RCDATA:go.wav"}));
    EXPECT_EQ(log.lastSamples, kSamples);
    EXPECT_TRUE(boxes.boxes.empty());

    // The reader answers for go.wav only, so both the file and the resource lookup fail.
    EXPECT_EQ(klSoundLoadObject("nothing.wav"), 0);
    EXPECT_EQ(lastBox(), "klSoundLoadObject : not found wave resource");
}

TEST_F(SoundObjects, DamagedResourceIsReportedNotRead)
{
    platform::setResourceReader([](const std::string&, const std::string&, std::vector<uint8_t>* out) {
        *out = validWave();
        // Offset 40 is the data size: 100000 claimed, 7 samples present. The reader still returns
        // true, so the resource counts as found and the message is the one about the buffer.
        putLe32(*out, 40, 100000); // claims more samples than it holds
        return true;
    });
    EXPECT_EQ(klSoundLoadObject("bad.wav"), 0);
    EXPECT_EQ(lastBox(), "klSoundLoadObject : can't create sound buffer");
}

TEST_F(SoundObjects, RefusedBufferIsReported)
{
    // Set after the init, so the device exists and only the making of buffers fails.
    log.refuse = true;
    EXPECT_EQ(klSoundLoadObject(path.c_str()), 0);
    EXPECT_EQ(lastBox(), "klSoundLoadObject : can't create sound buffer");
}

TEST_F(SoundObjects, ReleaseStopsEveryBuffer)
{
    klSoundLoadObject(path.c_str());
    klSoundLoadObject(path.c_str());
    // Leaves only what the release itself does in the log.
    log.calls.clear();
    EXPECT_EQ(klSoundRelease(), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stop 0", "stop 1"}));
    // Index 0 had a buffer until now; an unchanged count of two calls shows that the release
    // emptied it.
    klSoundPlay(0, 0); // after the release: nothing
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST(SoundSilent, NoDeviceMeansNoMessageAndNothingPlays)
{
    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    // Without a factory there is no device. The init reports 0, yet loading shows no box, unlike a
    // present device that refuses a buffer.
    platform::setSoundDeviceFactory({});
    EXPECT_EQ(klSoundInit(), 0);
    mediatest::TempDir dir;
    EXPECT_EQ(klSoundLoadObject(dir.write("s.wav", validWave()).c_str()), 0);
    klSoundPlay(0, 1);
    klSoundStop(0);
    // Release succeeds even though the init found no device, so callers need not remember which
    // case they had.
    EXPECT_EQ(klSoundRelease(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace

// The committed sheets and sounds through the library's own readers: every sheet is taken by
// the own reader (index 0 keyed, not the fallback's magenta), every sound by the WAV reader.
#include "media/media_env.h"

#include "media/bitmap_object.h"
#include "media/bmp_reader.h"
#include "media/file_bytes.h"
#include "media/palette.h"
#include "media/wave_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kAssets = MG_ASSET_DIR;

struct Sheet {
    const char* name;
    int height;
};

TEST(CommittedAssets, SheetsLoadThroughTheOwnReader)
{
    // GTEST_SKIP returns from the test body, so without this sheet nothing below runs and a tree
    // without media does not count as a failure.
    if (!std::filesystem::exists(kAssets / "bg.bmp"))
        GTEST_SKIP() << "no committed assets in " << kAssets;
    // One environment serves all the sheets, so they take successive table entries; that is why
    // the index is checked against 0 and not against 1.
    mediatest::MediaEnv env(16);
    env.initDisplay();
    for (const Sheet& s : {Sheet{"bg.bmp", 1050}, Sheet{"miron.bmp", 708}, Sheet{"cow.bmp", 1959},
                           Sheet{"parts.bmp", 599}}) {
        const std::string path = (kAssets / s.name).string();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(mgReadFileBytes(path.c_str(), kBmpMaxFileSize, &bytes)) << s.name;
        MgBmpView view;
        ASSERT_TRUE(klDrawParseBmp(bytes.data(), bytes.size(), &view)) << s.name;
        EXPECT_EQ(view.width, 400) << s.name;
        EXPECT_EQ(view.height, s.height) << s.name;
        // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes make 1078. The
        // view points into bytes, which must therefore outlive it.
        EXPECT_EQ(view.rows, bytes.data() + 1078) << s.name;
        const int index = klLoadObject(path.c_str());
        ASSERT_GT(index, 0) << env.boxText();
        // klLoadObject turns to the fallback reader without an error, so a good index alone does
        // not tell which reader took the sheet; the key does.
        EXPECT_EQ(klObjectColorKey(index), 0u) << s.name << " went to the fallback reader";
    }
    // The palette file is the background sheet.
    EXPECT_EQ(klDrawLoadPalette((kAssets / "bg.bmp").c_str()), 1);
}

TEST(CommittedAssets, SoundsReadAsEightBitMonoPcm)
{
    if (!std::filesystem::exists(kAssets / "Bgm.wav"))
        GTEST_SKIP() << "no committed assets in " << kAssets;
    for (const char* name : {"Bgm.wav", "pu.wav", "ready.wav", "go.wav", "cow1.wav"}) {
        uint32_t size = 0;
        MgWaveFormat f;
        std::vector<uint8_t> data;
        // Here 0 means success, unlike the klDraw calls, which answer 1.
        ASSERT_EQ(klSoundReadWave((kAssets / name).c_str(), &size, &f, &data), 0) << name;
        EXPECT_GT(size, 0u) << name;
        EXPECT_EQ(f.formatTag, 1) << name;
        EXPECT_EQ(f.channels, 1) << name;
        EXPECT_EQ(f.samplesPerSec, 22050u) << name;
        EXPECT_EQ(f.bitsPerSample, 8) << name;
    }
}

} // namespace

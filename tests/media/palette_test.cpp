// The palette on an 8-bit screen: the file's colours between the twenty static ones, the
// parent-directory retry, the remembered file across a change of depth, and refusals.
#include "media/media_env.h"
#include "media/draw_init.h"
#include "media/media_fixtures.h"

#include "media/display.h"
#include "media/palette.h"
#include "platform/system_palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using mediatest::MediaEnv;

// A file palette whose every entry differs from black and from the static colours.
std::vector<mediatest::Rgb> fileColours()
{
    std::vector<mediatest::Rgb> c(256);
    // Red equals the index, so no two entries are alike and a picture shifted by one entry would
    // show. Entry 100 is (100, 0x64 ^ 0x55 = 49, 200 - 50 = 150).
    for (int i = 0; i < 256; ++i)
        c[size_t(i)] = {uint8_t(i), uint8_t(i ^ 0x55), uint8_t(200 - i / 2)};
    return c;
}

// The tests here look only at the colour table; the four pixels just make the bitmap complete.
std::vector<uint8_t> paletteFile() { return mediatest::makeBmp8(4, 1, {10, 11, 12, 13}, fileColours()); }

// Packs opaque ARGB, the form in which the system palette and the window's picture are compared:
// entry 100, (100, 49, 150), becomes 0xFF643196.
uint32_t argbOf(const mediatest::Rgb& c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

TEST(Palette, EightBitLoadShowsStaticAndFileColours)
{
    MediaEnv env(8);
    env.initDisplay();
    // A separate palette object that the load does not touch; it supplies the expected static
    // colours.
    const platform::SystemPalette fresh;
    mediatest::TempDir dir;
    const std::string path = dir.write("bg.bmp", paletteFile());
    ASSERT_EQ(klDrawLoadPalette(path.c_str()), 1);
    ASSERT_NE(g_mg.palette, nullptr);
    EXPECT_EQ(env.debug.lines.front(), "GetPal\n");

    platform::Surface* back = klDrawBackSurface();
    // Column i of row 0 holds index i, so after the present picture[i] is the colour that entry i
    // was shown with.
    for (int i = 0; i < 256; ++i)
        back->setPixel(i, 0, uint32_t(i));
    ASSERT_EQ(klDrawPresent(), 1);
    const auto colours = fileColours();
    const auto& picture = env.host.window.lastPicture;
    for (int i = 0; i < 256; ++i) {
        const bool isStatic = i < platform::kFirstFreeEntry || i > platform::kLastFreeEntry;
        const uint32_t want = isStatic ? fresh.argb()[i] : argbOf(colours[size_t(i)]);
        EXPECT_EQ(picture[size_t(i)], want) << "index " << i;
    }
    // The flag is wanted on each free entry: in Windows palettes it gives a colour its own slot
    // instead of merging it with an equal one, which keeps file index and screen index the same.
    for (int i = platform::kFirstFreeEntry; i <= platform::kLastFreeEntry; ++i)
        EXPECT_EQ(g_mg.palette->logical.entries[size_t(i)].flags, platform::kPaletteNoCollapse);
    EXPECT_EQ(g_mg.palette->logical.version, 0x300);

    // Another program's palette takes the free entries; the palette message realises ours again.
    klDrawFlushPalette();
    // Opaque black is no colour of the file, so this proves the entry was really taken and the
    // next check cannot pass on a leftover.
    EXPECT_EQ(platform::systemPalette().argb()[100], 0xFF000000u);
    klDrawRealizePalette();
    EXPECT_EQ(platform::systemPalette().argb()[100], argbOf(colours[100]));
}

TEST(Palette, OtherDepthsRememberTheFileForARebuildAtEightBits)
{
    MediaEnv env(16);
    env.initDisplay();
    mediatest::TempDir dir;
    const std::string path = dir.write("bg.bmp", paletteFile());
    EXPECT_EQ(klDrawLoadPalette("/nowhere/bg.bmp"), 1); // nothing is opened at 16 bits
    EXPECT_EQ(klDrawLoadPalette(path.c_str()), 1);
    // The second call replaced the name remembered by the first.
    EXPECT_EQ(klDrawPaletteFile(), path);
    EXPECT_EQ(g_mg.palette, nullptr);
    // The empty check comes first because front() on an empty container is undefined.
    EXPECT_TRUE(env.debug.lines.empty() || env.debug.lines.front() != "GetPal\n");

    // The fake screen changes depth before the release and init, so the display is rebuilt on an
    // 8-bit screen.
    env.host.window.depth = 8;
    klDrawRelease();
    ASSERT_EQ(klDrawInit(400, 300, 8), 1);
    EXPECT_EQ(klDrawPaletteFile(), path); // a rebuild keeps it
    // Takes no path, so the palette checked below can only come from the remembered file.
    EXPECT_EQ(klDrawReloadPalette(), 1);
    ASSERT_NE(g_mg.palette, nullptr);
    EXPECT_EQ(platform::systemPalette().argb()[50], argbOf(fileColours()[50]));

    // A fresh program's first init forgets it.
    klDrawResetForTesting();
    env.initDisplay();
    EXPECT_EQ(klDrawPaletteFile(), "");
}

TEST(Palette, RelativeNameIsFoundInTheParentDirectory)
{
    MediaEnv env(8);
    env.initDisplay();
    mediatest::TempDir dir;
    dir.write("bg.bmp", paletteFile());
    std::filesystem::create_directories(dir.path() / "run");
    // The working directory belongs to the whole process. It is restored before the result is
    // checked, so neither a failed check nor a later test runs inside "run", where no bg.bmp
    // exists.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() / "run");
    const int result = klDrawLoadPalette("bg.bmp");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result, 1);
    EXPECT_NE(g_mg.palette, nullptr);
}

TEST(Palette, RefusesWhatIsNotAnEightBitBmpAndKeepsThePalette)
{
    MediaEnv env(8);
    env.initDisplay();
    mediatest::TempDir dir;
    ASSERT_EQ(klDrawLoadPalette(dir.write("good.bmp", paletteFile()).c_str()), 1);
    MgPalette* kept = g_mg.palette;
    std::vector<uint8_t> shortFile = paletteFile();
    // The 256 four-byte colours alone need 1024 bytes, so 1000 bytes cut the table short.
    shortFile.resize(1000);
    const std::vector<std::string> bad = {
        dir.write("t.bmp", mediatest::makeBmp24(2, 2, {0, 0, 0, 0})),
        dir.write("short.bmp", shortFile),
        dir.write("tiny.bmp", {'B', 'M'}),
        (dir.path() / "missing.bmp").string(),
    };
    for (const std::string& p : bad) {
        EXPECT_EQ(klDrawLoadPalette(p.c_str()), 0) << p;
        // The same pointer, not just equal colours: a refused load must not replace the palette
        // object.
        EXPECT_EQ(g_mg.palette, kept) << p;
    }
    EXPECT_TRUE(env.boxes.boxes.empty()); // no message: the game's set-up counts the failure
}

TEST(Palette, LongPathIsHeldWhole)
{
    MediaEnv env(32);
    env.initDisplay();
    // 5 + 300 + 4 = 309 characters, longer than the classic 260-character Windows path limit. No
    // such file is needed, as at this depth the name is only remembered.
    const std::string path = "/tmp/" + std::string(300, 'p') + ".bmp";
    EXPECT_EQ(klDrawLoadPalette(path.c_str()), 1);
    EXPECT_EQ(klDrawPaletteFile(), path);
}

} // namespace

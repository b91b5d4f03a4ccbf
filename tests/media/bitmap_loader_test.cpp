// Sheet loading: the own reader's checks against the file (a table of damaged and foreign
// BMPs), its conversions at each depth, the fallback reader with its keys, and the rules of
// the bitmap object table.
#include "media/media_env.h"
#include "media/draw_init.h"
#include "media/media_fixtures.h"

#include "media/bitmap_object.h"
#include "media/bmp_reader.h"
#include "media/dd_bitmap.h"
#include "media/display.h"
#include "platform/qt/qt_image_decoder.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mediatest::MediaEnv;
using mediatest::putLe16;
using mediatest::putLe32;

// Indices run from 10 to 209 and then start again, so no pixel is the key index 0. The default 8 x
// 4 sheet has 32 pixel bytes behind the 1078 of headers and colours, 1110 in all; the cuts in the
// table below are measured against that.
std::vector<uint8_t> validSheet(int w = 8, int h = 4)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(10 + i % 200);
    return mediatest::makeBmp8(w, h, px, mediatest::sheetColours());
}

// One way to spoil a valid sheet. The edit is made in place on a fresh copy, and the name becomes
// the end of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// The table is a static inside a function, so it is built on first use, whether the test
// registration, the naming or a test body asks for it first.
const std::vector<Damage>& damages()
{
    // Offsets edited: 10 pixel data, 14 header size, 18 width, 22 height, 28 bit count, 30
    // compression, 46 colours used. The large values aim at the arithmetic: rounding width
    // 0x7FFFFFFF up to 4 passes the int range, 8 times height 0x40000000 is 0 in 32 bits, and data
    // offset 0x7FFFFFF0 plus 32 pixel bytes passes the signed range. 16000 x 16000 does fit in 32
    // bits, 256000000 bytes, and must fail against the file's size instead.
    static const std::vector<Damage> all = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut_in_signature", [](auto& b) { b.resize(1); }},
        {"cut_in_file_header", [](auto& b) { b.resize(13); }},
        {"cut_after_file_header", [](auto& b) { b.resize(14); }},
        {"cut_in_width", [](auto& b) { b.resize(20); }},
        {"cut_in_height", [](auto& b) { b.resize(24); }},
        {"cut_in_bit_count", [](auto& b) { b.resize(29); }},
        {"cut_after_info_header", [](auto& b) { b.resize(54); }},
        {"cut_in_colour_table", [](auto& b) { b.resize(600); }},
        {"cut_after_colour_table", [](auto& b) { b.resize(1078); }},
        {"cut_in_last_row", [](auto& b) { b.resize(b.size() - 1); }},
        {"not_bm", [](auto& b) { b[0] = 'X'; }},
        {"bit_count_24", [](auto& b) { putLe16(b, 28, 24); }},
        {"bit_count_4", [](auto& b) { putLe16(b, 28, 4); }},
        {"bit_count_0", [](auto& b) { putLe16(b, 28, 0); }},
        {"width_zero", [](auto& b) { putLe32(b, 18, 0); }},
        {"width_negative", [](auto& b) { putLe32(b, 18, uint32_t(-8)); }},
        {"height_zero", [](auto& b) { putLe32(b, 22, 0); }},
        {"height_negative_top_down", [](auto& b) { putLe32(b, 22, uint32_t(-4)); }},
        {"width_huge", [](auto& b) { putLe32(b, 18, 0x7FFFFFFF); }},
        {"height_huge", [](auto& b) { putLe32(b, 22, 0x40000000); }},
        {"both_large_past_the_end", [](auto& b) { putLe32(b, 18, 16000); putLe32(b, 22, 16000); }},
        {"rle8_compressed", [](auto& b) { putLe32(b, 30, 1); }},
        {"core_header_size", [](auto& b) { putLe32(b, 14, 12); }},
        {"v5_header_size", [](auto& b) { putLe32(b, 14, 124); }},
        {"sixteen_colour_table", [](auto& b) { putLe32(b, 46, 16); }},
        {"data_offset_past_end", [](auto& b) { putLe32(b, 10, 0x7FFFFFF0); }},
        {"data_offset_inside_table", [](auto& b) { putLe32(b, 10, 100); }},
    };
    return all;
}

// The parameter is a position in damages(), not the entry itself.
class OwnReaderRefuses : public ::testing::TestWithParam<size_t> {};

TEST_P(OwnReaderRefuses, DamagedOrForeignFile)
{
    std::vector<uint8_t> bytes = validSheet();
    damages()[GetParam()].apply(bytes);
    MgBmpView view;
    EXPECT_FALSE(klDrawParseBmp(bytes.data(), bytes.size(), &view));
    // A refused file must leave no row pointer behind, even when the headers were good and only
    // the pixels were short.
    EXPECT_EQ(view.rows, nullptr);

    // Through the loader: the own reader refuses, the fallback cannot read such a file
    // either (or reads it, for the foreign kinds); the program never reads past the end.
    MediaEnv env(32);
    env.initDisplay();
    // The decoder has to be in place before klLoadObject, or the fallback would have nothing to
    // read with.
    platform::installQtImageDecoder();
    mediatest::TempDir dir;
    const std::string path = dir.write("d.bmp", bytes);
    // This call knows the own reader only, so it gives null even for files that the fallback can
    // read.
    EXPECT_EQ(klDrawBMPToDirectDrawSurface(path.c_str()), nullptr);
    const int index = klLoadObject(path.c_str());
    // Both outcomes are right, since it is the decoder that decides which foreign kinds it takes.
    // What is fixed is the form: a failure gives index 0 and exactly one box, a success carries
    // the fallback's magenta key.
    if (index == 0) {
        ASSERT_EQ(env.boxes.boxes.size(), 1u);
        EXPECT_EQ(env.boxes.boxes[0].text, "klLoadObject : can't read bitmap file");
    } else {
        EXPECT_EQ(klObjectColorKey(index), kRgbMagenta);
    }
    // The decoder is set for the whole process, so it is taken out again for the tests that
    // follow.
    platform::setImageDecoder({});
}

INSTANTIATE_TEST_SUITE_P(Table, OwnReaderRefuses, ::testing::Range(size_t(0), damages().size()),
                         [](const auto& info) { return std::string(damages()[info.param].name); });

TEST(OwnReader, AcceptsTheSheetsLayoutAndPaddedRows)
{
    // 400 and 8 need no padding, 5 is padded by three bytes to 8, and 1 by three bytes to 4.
    for (int w : {400, 8, 5, 1}) {
        SCOPED_TRACE(testing::Message() << "width " << w);
        const std::vector<uint8_t> bytes = validSheet(w, 3);
        MgBmpView view;
        ASSERT_TRUE(klDrawParseBmp(bytes.data(), bytes.size(), &view)) << w;
        EXPECT_EQ(view.width, w);
        EXPECT_EQ(view.height, 3);
        // Rounds up to a multiple of 4: for width 5, 8 & ~3 is 8; for width 400, 403 & ~3 is 400
        // again.
        EXPECT_EQ(view.stride, (w + 3) & ~3);
        EXPECT_EQ(view.rows, bytes.data() + 1078);
    }
}

// index -> expected raw value at each depth, exactly as the conversion rules say.
struct Conversion {
    uint8_t index;
    mediatest::Rgb colour;
    // Raw values as Surface::pixel gives them. 0 is kept for the key at each depth, so a black
    // that is not index 0 has to become something else.
    uint32_t at8, at16, at24, at32;
};

TEST(OwnReader, ConvertsEachIndexByTheDepthsRule)
{
    std::vector<mediatest::Rgb> colours(256);
    // At 16 bits a channel up to 246 gets 8 added before the shift. Colour 10, 20, 30 becomes 18
    // >> 3 = 2, 28 >> 2 = 7 and 38 >> 3 = 4, packed as 0x10E4. Black becomes 1, 2, 1, which is
    // 0x0841. 247 is shifted as it is, to 30, 61, 30, so it comes out darker than 246, which gives
    // 31, 63, 31. At 32 bits the top byte 01 sets every pixel but the key apart from 0.
    const std::vector<Conversion> table = {
        {0, {200, 100, 50}, 0, 0, 0, 0},                        // index 0 is the key, whatever its colour
        {1, {0, 0, 0}, 1, 0x0841, 0x010101, 0x01010101},        // other black: near-black
        {2, {246, 246, 246}, 2, 0xFFFF, 0xF6F6F6, 0x01F6F6F6}, // 246 + 8 = 254 before the shift
        {3, {247, 247, 247}, 3, 0xF7BE, 0xF7F7F7, 0x01F7F7F7}, // 247 stays 247
        {4, {255, 0, 0}, 4, 0xF841, 0xFF0000, 0x01FF0000},
        {5, {0, 255, 0}, 5, 0x0FE1, 0x00FF00, 0x0100FF00},
        {6, {10, 20, 30}, 6, 0x10E4, 0x0A141E, 0x010A141E},
    };
    std::vector<uint8_t> px;
    // Pixel i of the one-row picture holds the index of table entry i, so the loop below can use i
    // for both.
    for (const Conversion& c : table) {
        colours[c.index] = c.colour;
        px.push_back(c.index);
    }
    const std::vector<uint8_t> bytes = mediatest::makeBmp8(int(px.size()), 1, px, colours);
    MgBmpView view;
    ASSERT_TRUE(klDrawParseBmp(bytes.data(), bytes.size(), &view));
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        auto surface = platform::Surface::create(view.width, 1, depth);
        ASSERT_TRUE(klDrawConvertBmp(view, surface.get(), depth));
        for (size_t i = 0; i < table.size(); ++i) {
            const uint32_t want = depth == 8 ? table[i].at8 : depth == 16 ? table[i].at16
                : depth == 24 ? table[i].at24 : table[i].at32;
            EXPECT_EQ(surface->pixel(int(i), 0), want) << "index " << int(table[i].index) << " at " << depth;
        }
    }
}

TEST(OwnReader, LastRowReadIsTheTopRow)
{
    // Two opposite corners are enough: a picture upside down would show 20 at the top left, a
    // mirrored one 13.
    const std::vector<uint8_t> px = {10, 11, 12, 13, 20, 21, 22, 23}; // 4 x 2, top row first
    const std::vector<uint8_t> bytes = mediatest::makeBmp8(4, 2, px, mediatest::sheetColours());
    MgBmpView view;
    ASSERT_TRUE(klDrawParseBmp(bytes.data(), bytes.size(), &view));
    auto surface = platform::Surface::create(4, 2, 8);
    ASSERT_TRUE(klDrawConvertBmp(view, surface.get(), 8));
    EXPECT_EQ(surface->pixel(0, 0), 10u);
    EXPECT_EQ(surface->pixel(3, 1), 23u);
}

// A raw value is made by shifting each channel right by its loss and left by its position: red 255
// gives 31 << 11, or 0xF800. Green has six bits, hence the maximum 63 and the loss 2.
TEST(PixelFormat, SixteenBitChannels)
{
    auto surface = platform::Surface::create(1, 1, 16);
    RgbFormat f;
    ASSERT_EQ(klDrawGetPixelFormat(surface.get(), &f), 1);
    EXPECT_EQ(f.redMax, 31);
    EXPECT_EQ(f.greenMax, 63);
    EXPECT_EQ(f.blueMax, 31);
    EXPECT_EQ(f.redLoss, 3);
    EXPECT_EQ(f.greenLoss, 2);
    EXPECT_EQ(f.redPos, 11);
    EXPECT_EQ(f.greenPos, 5);
    EXPECT_EQ(f.bluePos, 0);
    // An indexed surface has no channels to describe, so the answer is 0, the same as for no
    // surface at all.
    auto indexed = platform::Surface::create(1, 1, 8);
    EXPECT_EQ(klDrawGetPixelFormat(indexed.get(), &f), 0);
    EXPECT_EQ(klDrawGetPixelFormat(nullptr, &f), 0);
}

// Puts the Qt decoder in place around each test. It is process-wide, so leaving it installed would
// change what other tests' loads can read.
class FallbackReader : public ::testing::Test {
protected:
    void SetUp() override { platform::installQtImageDecoder(); }
    void TearDown() override { platform::setImageDecoder({}); }
};

TEST_F(FallbackReader, TwentyFourBitFileLoadsKeyedMagenta)
{
    // 8 bits are left to the next test, because there the colours are matched to palette entries
    // and not packed.
    for (int depth : {16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        MediaEnv env(depth);
        env.initDisplay();
        mediatest::TempDir dir;
        // Written as 0xRRGGBB, top row first: magenta and green above, black and white below.
        const std::vector<uint32_t> rgb = {0xFF00FF, 0x00FF00, 0x000000, 0xFFFFFF};
        const std::string path = dir.write("t.bmp", mediatest::makeBmp24(2, 2, rgb));
        const int index = klLoadObject(path.c_str());
        ASSERT_EQ(index, 1) << env.boxText();
        // The object keeps its key as a colour, while the surface below holds the raw value for
        // its depth, such as 0xF81F at 16 bits.
        EXPECT_EQ(klObjectColorKey(index), kRgbMagenta);
        platform::Surface* s = klObjectSurface(index);
        ASSERT_EQ(s->width(), 2);
        const platform::PixelFormat& f = s->format();
        EXPECT_EQ(s->pixel(0, 0), platform::rawFromRgb(f, 255, 0, 255)) << depth;
        EXPECT_EQ(s->pixel(1, 0), platform::rawFromRgb(f, 0, 255, 0)) << depth;
        EXPECT_EQ(s->colorKey(), platform::rawFromRgb(f, 255, 0, 255)) << depth;

        // Keyed: the magenta pixel leaves the background, black is drawn (it is no key here).
        klDrawBackSurface()->fill({0, 0, 400, 300}, 0x1111);
        // Target 0 is the back surface. The source edges on the right and at the bottom are
        // exclusive, so 0, 0, 2, 2 takes the whole sheet.
        klDrawObject(0, 0, 0, index, 0, 0, 2, 2);
        EXPECT_EQ(klDrawBackSurface()->pixel(0, 0), 0x1111u);
        // Black arrives as plain 0: the fallback does not raise it to near-black as the own reader
        // does.
        EXPECT_EQ(klDrawBackSurface()->pixel(0, 1), 0u);
    }
}

TEST_F(FallbackReader, EightBitScreenMatchesTheSystemPalette)
{
    MediaEnv env(8);
    env.initDisplay();
    mediatest::TempDir dir;
    // Red, white and the magenta key all have exact entries in the static palette, so no nearest
    // match clouds the expected indices.
    const std::string path = dir.write("t.bmp", mediatest::makeBmp24(2, 1, {0xFF0000, 0xFFFFFF}));
    const int index = klLoadObject(path.c_str());
    ASSERT_EQ(index, 1) << env.boxText();
    EXPECT_EQ(klObjectSurface(index)->pixel(0, 0), 249u); // the static red
    EXPECT_EQ(klObjectSurface(index)->pixel(1, 0), 255u); // the static white
    EXPECT_EQ(klObjectSurface(index)->colorKey(), 253u);  // the static magenta
}

TEST_F(FallbackReader, ReloadAfterTheOwnReaderKeepsThePreviousKey)
{
    // 16 bits: the previous key 0 (own reader) keys the fallback surface to black.
    // 32 bits: the key is magenta whatever the previous key was.
    for (int depth : {16, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        MediaEnv env(depth);
        env.initDisplay();
        mediatest::TempDir dir;
        const std::string path = dir.write("s.bmp", validSheet());
        // This first load goes through the own reader and leaves key 0 in entry 1, the previous
        // key that the swap then meets.
        ASSERT_EQ(klLoadObject(path.c_str()), 1);
        // The same name is written again, now as a 24-bit file, so the swap of the same path has
        // to use the fallback reader.
        dir.write("s.bmp", mediatest::makeBmp24(2, 1, {0x000000, 0xFF00FF}));
        ASSERT_EQ(klDrawSwapObject(path.c_str(), 1), 1) << env.boxText();
        // The entry's key stays 0 at both depths, so at 32 bits it differs from the key that the
        // surface really uses.
        EXPECT_EQ(klObjectColorKey(1), 0u);
        EXPECT_EQ(klObjectSurface(1)->colorKey(), depth == 32 ? 0x00FF00FFu : 0u);
        EXPECT_EQ(env.debug.lines.back(), "ddswap complete " + path + "\n");
    }
}

TEST(BitmapObjects, LoadFindsWhereEachRowsOpaquePixelsLie)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    // Index 0 is the own reader's transparent colour.
    const std::vector<uint8_t> px = {
        5, 5, 5, 5, 5, 5, 5, 5, // opaque through
        0, 0, 5, 0, 5, 5, 0, 0, // transparent ends, a transparent pixel between
        0, 0, 0, 0, 0, 0, 0, 0, // transparent through
        0, 0, 0, 0, 0, 0, 0, 5, // one pixel at the end
    };
    const int sheet = klLoadObject(
        dir.write("spans.bmp", mediatest::makeBmp8(8, 4, px, mediatest::sheetColours())).c_str());
    ASSERT_GT(sheet, 0) << env.boxText();
    const platform::RowSpan* spans = klObjectRowSpans(sheet);
    ASSERT_NE(spans, nullptr);
    // Each span is first and end, with end exclusive. Row 1 has opaque pixels at 2, 4 and 5, which
    // gives 2 to 6: the transparent pixel 3 inside is not cut out. A row without opaque pixels is
    // 0 to 0.
    const int expected[4][2] = {{0, 8}, {2, 6}, {0, 0}, {7, 8}};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(spans[y].first, expected[y][0]) << y;
        EXPECT_EQ(spans[y].end, expected[y][1]) << y;
    }
    // Its runs of opaque pixels, row by row.
    const platform::RowRuns runs = klObjectRowRuns(sheet);
    ASSERT_NE(runs.start, nullptr);
    // Unlike the spans, runs break at each transparent pixel, so row 1 splits into 2 to 3 and 4 to
    // 6.
    const std::vector<std::vector<std::pair<int, int>>> expectedRuns = {
        {{0, 8}}, {{2, 3}, {4, 6}}, {}, {{7, 8}}};
    for (int y = 0; y < 4; ++y) {
        std::vector<std::pair<int, int>> got;
        // The runs of row y lie from start[y] up to start[y + 1], so start needs one entry more
        // than there are rows. With 1, 2, 0 and 1 runs, and counting from 0, the starts are 0, 1,
        // 3, 3, 4.
        for (uint32_t i = runs.start[y]; i < runs.start[y + 1]; ++i)
            got.emplace_back(runs.runs[i].first, runs.runs[i].end);
        EXPECT_EQ(got, expectedRuns[size_t(y)]) << y;
    }
    // Drawn into, the sheet's rows are no longer known.
    klObjectPixelsChanged(sheet);
    // Null means the rows are not known; that is different from the empty span of row 2, which was
    // a real answer.
    EXPECT_EQ(klObjectRowSpans(sheet), nullptr);
    EXPECT_EQ(klObjectRowRuns(sheet).start, nullptr);
}

// Whether a band of rows hides what lies under it: only when no row of it holds a transparent
// pixel; an empty band or one reaching outside the sheet never does, nor any once drawn into.
TEST(BitmapObjects, RowsAreOpaqueOnlyWhereNoRowOfTheBandHoldsAKeyPixel)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    const std::vector<uint8_t> px = {
        5, 5, 5, 5, // 0 opaque
        5, 0, 5, 5, // 1 one transparent pixel
        5, 5, 5, 5, // 2 opaque
        5, 5, 5, 5, // 3 opaque
        0, 0, 0, 0, // 4 transparent through
    };
    const int sheet = klLoadObject(
        dir.write("bands.bmp", mediatest::makeBmp8(4, 5, px, mediatest::sheetColours())).c_str());
    ASSERT_GT(sheet, 0) << env.boxText();
    // The bottom row is exclusive, so 2..4 covers rows 2 and 3.
    struct Band {
        int top, bottom;
        bool opaque;
    };
    // 1..4 fails on the single key pixel in row 1, though rows 2 and 3 are opaque. 2..2 is empty,
    // 3..2 is inverted, -1..1 starts above the sheet, and 3..6 ends past its five rows.
    const Band bands[] = {{0, 1, true},  {0, 2, false}, {1, 2, false}, {2, 4, true},
                          {1, 4, false}, {3, 4, true},  {3, 5, false}, {4, 5, false},
                          {2, 2, false}, {3, 2, false}, {-1, 1, false}, {3, 6, false}};
    for (const Band& b : bands)
        EXPECT_EQ(klObjectRowsOpaque(sheet, b.top, b.bottom), b.opaque) << b.top << ".." << b.bottom;
    // 0 is what klLoadObject gives on failure and is no sheet, so the answer must be false.
    EXPECT_FALSE(klObjectRowsOpaque(0, 0, 1));
    klObjectPixelsChanged(sheet);
    // The same band was opaque above; only the notice of changed pixels makes the difference.
    EXPECT_FALSE(klObjectRowsOpaque(sheet, 0, 1));
}

TEST(BitmapObjects, NameLengthLimit)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    // A path of exactly 259 characters: two long folders and a file name filling the rest.
    const std::string folders = std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
    // What remains for the file name after the temporary folder, one joining slash and the 202
    // characters of folders. With a temporary path of 20 characters that is 259 - 20 - 1 - 202 =
    // 36, so 32 times x and the extension.
    const size_t rest = 259 - dir.path().string().size() - 1 - folders.size();
    // Four characters go to the extension, and at least one must be left for the name.
    ASSERT_GE(rest, 5u);
    const std::string path = dir.write(folders + std::string(rest - 4, 'x') + ".bmp", validSheet());
    ASSERT_EQ(path.size(), 259u);
    EXPECT_EQ(klLoadObject(path.c_str()), 1) << env.boxText();

    // No file of this name was written, yet the message is about the length, so the length is
    // checked before the file is read.
    const std::string tooLong = path + "x";
    EXPECT_EQ(klLoadObject(tooLong.c_str()), 0);
    ASSERT_EQ(env.boxes.boxes.size(), 1u);
    EXPECT_EQ(env.boxes.boxes[0].text, "klLoadObject : too long object name");
    EXPECT_EQ(klDrawSwapObject(tooLong.c_str(), 1), 0);
    EXPECT_EQ(env.boxes.boxes.back().text, "klDrawSwapObject : too long object name");
}

TEST(BitmapObjects, TableHoldsTwoHundredFiftyFive)
{
    MediaEnv env(8);
    env.initDisplay();
    mediatest::TempDir dir;
    const std::string path = dir.write("s.bmp", validSheet(4, 1));
    // The same path is loaded again and again: each load takes a new entry, and nothing is shared
    // by name. Entries are handed out in order from 1.
    for (int i = 1; i <= 255; ++i)
        ASSERT_EQ(klLoadObject(path.c_str()), i) << env.boxText();
    // Filling the last entry is no error; only the load after it is.
    EXPECT_TRUE(env.boxes.boxes.empty());
    EXPECT_EQ(klLoadObject(path.c_str()), 0);
    ASSERT_EQ(env.boxes.boxes.size(), 1u);
    EXPECT_EQ(env.boxes.boxes[0].text, "klLoadObject : object table over flow");
}

TEST(BitmapObjects, UnreadableFileStopsTheProgram)
{
    MediaEnv env(32);
    env.initDisplay();
    EXPECT_EQ(klLoadObject("/nonexistent/sheet.bmp"), 0);
    ASSERT_EQ(env.boxes.boxes.size(), 1u);
    EXPECT_EQ(env.boxes.boxes[0].text, "klLoadObject : can't read bitmap file");
    // Entry 3 was never loaded. The swap still answers with the unreadable file, in a box under
    // its own name.
    EXPECT_EQ(klDrawSwapObject("/nonexistent/sheet.bmp", 3), 0);
    EXPECT_EQ(env.boxes.boxes.back().text, "klDrawSwapObject : can't read bitmap file");
}

TEST(BitmapObjects, RebuildReadsEverySheetInTheNewFormat)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    const std::string path = dir.write("s.bmp", validSheet());
    ASSERT_EQ(klLoadObject(path.c_str()), 1);
    ASSERT_EQ(klObjectSurface(1)->format().bitsPerPixel, 32);

    // The screen changes to 16 bits: release, init, restore every slot (as the frame step does).
    env.host.window.depth = 16;
    klDrawRelease();
    // The 8 asked for here does not decide the depth: the display takes the 16 bits of the window,
    // as the next line checks.
    ASSERT_EQ(klDrawInit(400, 300, 8), 1);
    EXPECT_EQ(g_mg.displayBits, 16);
    // Each slot answers 1, entry 0 and the free ones too, so the caller need not know which are in
    // use.
    for (int i = 0; i < kBitmapObjectCount; ++i)
        EXPECT_EQ(klDrawRestoreObject(i), 1);
    ASSERT_NE(klObjectSurface(1), nullptr);
    EXPECT_EQ(klObjectSurface(1)->format().bitsPerPixel, 16);
    EXPECT_EQ(klObjectSurface(2), nullptr); // free entries stay free
    EXPECT_TRUE(env.boxes.boxes.empty());

    // While the display is lost, restoring does nothing and answers 1.
    klDrawRelease();
    ASSERT_EQ(klDrawInit(400, 300, 8), 1);
    // Set after the init, so that the restore finds a display that is up but marked lost.
    g_mg.displayLost = 1;
    EXPECT_EQ(klDrawRestoreObject(1), 1);
    // The release dropped the surface and nothing brought it back, so an answer of 1 does not
    // promise that there is a surface.
    EXPECT_EQ(klObjectSurface(1), nullptr);
}

TEST(ColourMatch, GivesTheRawValueAndPutsPixelZeroBack)
{
    auto s = platform::Surface::create(2, 2, 16);
    // A value unlike any colour matched below, so that a pixel not put back would show.
    s->setPixel(0, 0, 0xABCD);
    EXPECT_EQ(ddcolormatch(s.get(), 0x0000FF), 0xF800u); // red is the low byte
    EXPECT_EQ(ddcolormatch(s.get(), 0xFF0000), 0x001Fu);
    EXPECT_EQ(s->pixel(0, 0), 0xABCDu);
    // With kNoRgb there is no colour to match, and the answer is the raw value that pixel 0, 0
    // already holds.
    EXPECT_EQ(ddcolormatch(s.get(), kNoRgb), 0xABCDu);
    s->markLost();
    // A lost surface cannot be read, and kNoRgb then serves as the failure answer.
    EXPECT_EQ(ddcolormatch(s.get(), 0x0000FF), kNoRgb);
    EXPECT_EQ(ddcopybitmap(nullptr, nullptr, 0, 0, 0, 0), kGeneralFailure);
}

} // namespace

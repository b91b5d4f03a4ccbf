// The software surfaces beneath the blitters: rectangle checks, lost surfaces, copies within
// one surface, and the present conversion of every depth.
#include "platform/surface.h"
#include "platform/system_palette.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using platform::BlitResult;
using platform::Surface;

TEST(Surface, RefusesBadSizesAndDepths)
{
    EXPECT_EQ(Surface::create(0, 10, 32), nullptr);
    EXPECT_EQ(Surface::create(10, -1, 32), nullptr);
    EXPECT_EQ(Surface::create(10, 10, 15), nullptr);
    EXPECT_EQ(Surface::create(40000, 1, 8), nullptr);
    EXPECT_EQ(Surface::create(30000, 30000, 32), nullptr); // more memory than any sheet needs
    auto s = Surface::create(3, 2, 24);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pitch(), 12); // rows padded to four bytes
}

TEST(Surface, DrawsIntoMemoryItDoesNotOwnAndKeepsItsOwnerAlive)
{
    // Two rows of 3 pixels, 16 bytes apart; the bytes between the rows are not the surface's.
    auto memory = std::make_shared<std::vector<uint8_t>>(32, uint8_t(0xAB));
    std::weak_ptr<std::vector<uint8_t>> watch = memory;
    auto s = Surface::createOver(memory->data(), 16, 3, 2, 32, memory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pitch(), 16);
    EXPECT_EQ(s->pixels(), memory->data());
    ASSERT_EQ(s->fill({0, 0, 3, 2}, 0x00112233), BlitResult::Ok);
    EXPECT_EQ((*memory)[0], 0x33);
    EXPECT_EQ((*memory)[16 + 8], 0x33);   // second row, third pixel
    EXPECT_EQ((*memory)[12], 0xAB);       // the gap after the first row is left alone
    EXPECT_EQ(s->pixel(2, 1), 0x00112233u);
    memory.reset();
    EXPECT_FALSE(watch.expired()); // the surface keeps the memory alive
    s.reset();
    EXPECT_TRUE(watch.expired());

    uint8_t bytes[64] = {};
    EXPECT_EQ(Surface::createOver(nullptr, 16, 3, 2, 32, nullptr), nullptr);
    EXPECT_EQ(Surface::createOver(bytes, 11, 3, 2, 32, nullptr), nullptr); // rows overlap
    EXPECT_EQ(Surface::createOver(bytes, 16, 3, 2, 12, nullptr), nullptr);
    EXPECT_EQ(Surface::createOver(bytes, 16, 0, 2, 32, nullptr), nullptr);
}

TEST(Surface, BlitsAnswerForTheirRectanglesAndFormats)
{
    auto a = Surface::create(10, 10, 16);
    auto b = Surface::create(10, 10, 16);
    auto c = Surface::create(10, 10, 32);
    EXPECT_EQ(a->copyKeyed(0, 0, *b, {0, 0, 10, 10}), BlitResult::Ok);
    EXPECT_EQ(a->copyKeyed(1, 0, *b, {0, 0, 10, 10}), BlitResult::InvalidRect);
    EXPECT_EQ(a->copyKeyed(0, 0, *b, {0, 0, 11, 10}), BlitResult::InvalidRect);
    EXPECT_EQ(a->copyKeyed(0, 0, *b, {5, 5, 5, 8}), BlitResult::InvalidRect);
    EXPECT_EQ(a->copyKeyed(0, 0, *c, {0, 0, 2, 2}), BlitResult::Incompatible);
    EXPECT_EQ(a->stretchKeyed({-1, 0, 5, 5}, *b, {0, 0, 2, 2}), BlitResult::InvalidRect);
    EXPECT_EQ(a->fill({0, 0, 10, 11}, 1), BlitResult::InvalidRect);
    b->markLost();
    EXPECT_EQ(a->copyKeyed(0, 0, *b, {0, 0, 2, 2}), BlitResult::SurfaceLost);
    EXPECT_EQ(b->fill({0, 0, 2, 2}, 1), BlitResult::SurfaceLost);
    platform::SurfaceLock lock;
    EXPECT_FALSE(b->lock(&lock));
    b->restore();
    EXPECT_TRUE(b->lock(&lock));
    EXPECT_EQ(lock.pitch, 20);
    EXPECT_EQ(lock.format.bitsPerPixel, 16);
}

TEST(Surface, OverlappingCopyWithinOneSurfaceReadsTheOriginal)
{
    auto s = Surface::create(8, 1, 8);
    for (int x = 0; x < 8; ++x)
        s->setPixel(x, 0, uint32_t(x + 1));
    s->setColorKey(0);
    ASSERT_EQ(s->copyKeyed(2, 0, *s, {0, 0, 6, 1}), BlitResult::Ok);
    const std::vector<uint32_t> want = {1, 2, 1, 2, 3, 4, 5, 6};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s->pixel(x, 0), want[size_t(x)]) << x;
}

TEST(Surface, PlainStretchIgnoresTheKey)
{
    auto src = Surface::create(2, 1, 32);
    src->setPixel(0, 0, 0);
    src->setPixel(1, 0, 0x00ABCDEF);
    src->setColorKey(0);
    auto dst = Surface::create(4, 1, 32);
    dst->fill({0, 0, 4, 1}, 0x111111);
    ASSERT_EQ(dst->stretchKeyed({0, 0, 4, 1}, *src, {0, 0, 2, 1}), BlitResult::Ok);
    EXPECT_EQ(dst->pixel(1, 0), 0x111111u);
    EXPECT_EQ(dst->pixel(2, 0), 0x00ABCDEFu);
    ASSERT_EQ(dst->stretch({0, 0, 4, 1}, *src, {0, 0, 2, 1}), BlitResult::Ok);
    EXPECT_EQ(dst->pixel(1, 0), 0u);
}

TEST(Surface, ConvertsEveryDepthToArgb)
{
    platform::SystemPalette palette;
    struct Case {
        int depth;
        uint32_t raw;
        uint32_t argb;
    };
    const Case cases[] = {
        {8, 249, 0xFFFF0000}, {8, 7, 0xFFC0C0C0}, {16, 0xF800, 0xFFFF0000}, {16, 0x0841, 0xFF080808},
        {16, 0xFFFF, 0xFFFFFFFF}, {24, 0x123456, 0xFF123456}, {32, 0x01ABCDEF, 0xFFABCDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, raw 0x" << std::hex << c.raw);
        auto s = Surface::create(3, 2, c.depth);
        s->setPixel(2, 1, c.raw);
        std::vector<uint32_t> out(6 * 2, 0xDEADBEEF);
        platform::convertToArgb(*s, out.data(), 6, palette.argb());
        EXPECT_EQ(out[6 + 2], c.argb) << c.depth << " " << c.raw;
        EXPECT_EQ(out[3], 0xDEADBEEFu); // beyond the width: untouched
    }
}

} // namespace

namespace {

// Runs a check with each width of loop step the surfaces have.
void forEachVectorLimit(const std::function<void(int)>& check)
{
    for (int bytes : {32, 16, 0}) {
        platform::setSurfaceVectorLimit(bytes);
        check(bytes);
    }
    platform::setSurfaceVectorLimit(32);
}

TEST(Surface, ConvertsOnlyThePartAskedFor)
{
    // A 40 x 4 picture of distinct pixels, converted through a part into a buffer of the
    // picture's size: inside the part (cut to the picture) each pixel becomes its colour,
    // outside it the buffer keeps what it held. 40 wide, so that the wide steps run from an
    // odd column too.
    constexpr int w = 40, h = 4;
    struct Case {
        const char* what;
        platform::Rect part;
        platform::Rect written;
    };
    const Case cases[] = {
        {"inside, from an odd column", {3, 1, 38, 3}, {3, 1, 38, 3}},
        {"one pixel", {39, 3, 40, 4}, {39, 3, 40, 4}},
        {"over the top left edges", {-2, -5, 2, 1}, {0, 0, 2, 1}},
        {"over the bottom right edges", {21, 2, 600, 40}, {21, 2, 40, 4}},
        {"outside", {40, 0, 49, 4}, {0, 0, 0, 0}},
        {"empty", {2, 2, 2, 3}, {0, 0, 0, 0}},
    };
    constexpr uint32_t kOld = 0xDEADBEEF;
    platform::SystemPalette palette;
    for (int depth : {8, 16, 32}) {
        auto s = Surface::create(w, h, depth);
        const uint32_t mask = depth == 8 ? 0xFF : depth == 16 ? 0xFFFF : 0xFFFFFF;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->setPixel(x, y, uint32_t(0x1357 * (y * w + x + 1)) & mask);
        std::vector<uint32_t> whole(w * h);
        platform::convertToArgb(*s, whole.data(), w, palette.argb());
        forEachVectorLimit([&](int bytes) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << depth << " bits, " << c.what << ", vector steps "
                                                << bytes);
                std::vector<uint32_t> out(w * h, kOld);
                platform::convertToArgb(*s, c.part, out.data(), w, palette.argb());
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const bool in = x >= c.written.left && x < c.written.right
                                        && y >= c.written.top && y < c.written.bottom;
                        ASSERT_EQ(out[size_t(y * w + x)], in ? whole[size_t(y * w + x)] : kOld)
                            << "at " << x << "," << y;
                    }
                }
            }
        });
    }
}

// Every 16-bit value, in rows long enough for the wide path and its tail: each channel is
// widened by repeating its top bits (31 -> 255, 1 -> 8).
TEST(Surface, ConvertsAllSixteenBitValues)
{
    auto s = Surface::create(257, 256, 16); // 257: eight at a time and one left over per row
    for (int v = 0; v < 65536; ++v)
        s->setPixel(v % 257, v / 257, uint32_t(v));
    forEachVectorLimit([&](int bytes) {
        std::vector<uint32_t> out(257 * 256);
        platform::convertToArgb(*s, out.data(), 257, nullptr);
        for (int v = 0; v < 65536; ++v) {
            const uint32_t r = uint32_t(v) >> 11, g = (uint32_t(v) >> 5) & 63, b = uint32_t(v) & 31;
            const uint32_t want = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
            ASSERT_EQ(out[size_t(v)], want) << "value " << v << ", vector steps " << bytes;
        }
    });
}

TEST(Surface, KeyedCopyOfLongRowsAtEveryDepth)
{
    // 77 pixels: whole wide steps, whole narrow steps and a plain tail at every depth; row 0
    // mixes keyed and opaque pixels, row 1 is opaque, row 2 all key.
    constexpr int w = 77;
    forEachVectorLimit([&](int bytes) {
        for (int depth : {8, 16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, vectors up to " << bytes
                                            << " bytes");
            auto src = Surface::create(w, 3, depth);
            auto dst = Surface::create(w, 3, depth);
            for (int x = 0; x < w; ++x) {
                src->setPixel(x, 0, x % 5 == 0 ? 0u : uint32_t(x + 1));
                src->setPixel(x, 1, uint32_t(x + 100));
            }
            src->setColorKey(0);
            dst->fill({0, 0, w, 3}, 0x55);
            ASSERT_EQ(dst->copyKeyed(0, 0, *src, {0, 0, w, 3}), BlitResult::Ok);
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(dst->pixel(x, 0), x % 5 == 0 ? 0x55u : uint32_t(x + 1)) << depth << " " << x << " " << bytes;
                EXPECT_EQ(dst->pixel(x, 1), uint32_t(x + 100)) << depth << " " << x << " " << bytes;
                EXPECT_EQ(dst->pixel(x, 2), 0x55u) << depth << " " << x << " " << bytes;
            }
        }
    });
}

TEST(Surface, RowsSaidToHaveNoKeyPixelAreCopiedWithoutTheKeyTest)
{
    // Rows 0 and 2 mix key and other pixels; the copy starts at row 1. Row 2 is said to have no
    // key pixel although it has: that it is copied whole, key pixels too, shows the hint is
    // taken for the right rows; rows said to hold key pixels keep the key test.
    constexpr int w = 21;
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        auto src = Surface::create(w, 4, depth);
        auto dst = Surface::create(w, 3, depth);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < w; ++x)
                src->setPixel(x, y, x % 4 == 0 ? 0u : uint32_t(10 * y + x + 1));
        src->setColorKey(0);
        dst->fill({0, 0, w, 3}, 0x55);
        const uint8_t rowHasKey[4] = {1, 1, 0, 1};
        ASSERT_EQ(dst->copyKeyed(0, 0, *src, {0, 1, w, 4}, rowHasKey), BlitResult::Ok);
        for (int x = 0; x < w; ++x) {
            const bool key = x % 4 == 0;
            EXPECT_EQ(dst->pixel(x, 0), key ? 0x55u : uint32_t(10 + x + 1)) << x;
            EXPECT_EQ(dst->pixel(x, 1), key ? 0u : uint32_t(20 + x + 1)) << x;
            EXPECT_EQ(dst->pixel(x, 2), key ? 0x55u : uint32_t(30 + x + 1)) << x;
        }
    }
}

TEST(Surface, KeyedRowsAreCopiedOnlyBetweenTheirSpans)
{
    // Rows with transparent ends of every width, a row that is the key all through, and a key
    // pixel inside a span; copied from column 3 on, with and without the spans, the pictures
    // must be the same, and the destination under the transparent ends is left alone.
    constexpr int w = 37, h = 5;
    const platform::RowSpan spans[h] = {{0, 37}, {5, 30}, {0, 0}, {20, 21}, {2, 36}};
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        auto src = Surface::create(w, h, depth);
        for (int y = 0; y < h; ++y)
            for (int x = spans[y].first; x < spans[y].end; ++x)
                src->setPixel(x, y, x == 25 ? 0u : uint32_t(3 * y + x + 1));
        src->setColorKey(0);
        const uint8_t rowHasKey[h] = {1, 1, 1, 1, 1};
        auto with = Surface::create(w, h, depth);
        auto without = Surface::create(w, h, depth);
        with->fill({0, 0, w, h}, 0x66);
        without->fill({0, 0, w, h}, 0x66);
        const platform::Rect from{3, 0, 34, h};
        ASSERT_EQ(with->copyKeyed(1, 0, *src, from, rowHasKey, spans), BlitResult::Ok);
        ASSERT_EQ(without->copyKeyed(1, 0, *src, from), BlitResult::Ok);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(with->pixel(x, y), without->pixel(x, y)) << x << ", " << y;

        // The spans are taken as given: a row said to be the key outside columns 10..19 is
        // written only there.
        const platform::RowSpan narrow[h] = {{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}};
        with->fill({0, 0, w, h}, 0x66);
        ASSERT_EQ(with->copyKeyed(0, 0, *src, {0, 0, w, 1}, rowHasKey, narrow), BlitResult::Ok);
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(with->pixel(x, 0), x >= 10 && x < 20 ? uint32_t(x + 1) : 0x66u) << x;
    }
}

// Copied run by run, a keyed copy gives the picture the key test gives, clipped at odd columns,
// with a key pixel between runs, a row of single pixels (more runs than are copied one by one)
// and a row that is the key all through; the destination under the key is never written.
TEST(Surface, KeyedRowsCopiedByTheirRunsMatchTheKeyTest)
{
    constexpr int w = 41, h = 4;
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        auto src = Surface::create(w, h, depth);
        std::vector<platform::RowSpan> runs;
        std::vector<uint32_t> start;
        auto opaque = [](int x, int y) {
            switch (y) {
            case 0: return (x >= 2 && x < 11) || (x >= 12 && x < 39); // a key pixel between
            case 1: return x % 2 == 1;                                 // twenty single pixels
            case 2: return false;
            default: return x < 5 || x == 40;
            }
        };
        for (int y = 0; y < h; ++y) {
            start.push_back(uint32_t(runs.size()));
            for (int x = 0; x < w; ++x) {
                if (!opaque(x, y))
                    continue;
                src->setPixel(x, y, uint32_t(7 * y + x + 1));
                if (x > 0 && opaque(x - 1, y))
                    runs.back().end = x + 1;
                else
                    runs.push_back({x, x + 1});
            }
        }
        start.push_back(uint32_t(runs.size()));
        src->setColorKey(0);
        const uint8_t rowHasKey[h] = {1, 1, 1, 1};
        const platform::RowRuns rowRuns{start.data(), runs.data()};
        for (const platform::Rect from : {platform::Rect{0, 0, w, h}, platform::Rect{3, 1, 36, h}}) {
            auto with = Surface::create(w, h, depth);
            auto without = Surface::create(w, h, depth);
            with->fill({0, 0, w, h}, 0x66);
            without->fill({0, 0, w, h}, 0x66);
            ASSERT_EQ(with->copyKeyed(0, 0, *src, from, rowHasKey, nullptr, &rowRuns), BlitResult::Ok);
            ASSERT_EQ(without->copyKeyed(0, 0, *src, from), BlitResult::Ok);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(with->pixel(x, y), without->pixel(x, y)) << x << ", " << y;
        }
    }
}

} // namespace

// The whole-number scales: which one a first start and full screen take, where a device pixel
// lands in the picture, and the blow-up that turns each picture pixel into a square block.
#include "app/picture_scale.h"
#include "app/scaled_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PictureScale, FirstStartTakesTheLargestScaleWithinHalfTheScreenHeight)
{
    struct Case {
        const char* name;
        int screenH;
        int extraH; // toolbar and title bar, device pixels
        int scale;
    };
    const Case cases[] = {
        {"the test desktop", 1024, 60, 1},
        {"full HD", 1080, 60, 1},  // 2x would be 660 of 1080
        {"1440p", 1440, 60, 2},    // 660 of 1440
        {"4K", 2160, 60, 3},       // 960 of 2160; 4x would be 1260
        {"4K at a 1.5 factor", 2160, 90, 3},
        {"exactly half at 2x", 1320, 60, 2},
        {"one pixel short of 2x", 1319, 60, 1},
        {"a tiny screen", 300, 60, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgFirstStartScale(300, c.extraH, c.screenH), c.scale) << c.name;
}

TEST(PictureScale, FullScreenTakesTheLargestScaleThatFits)
{
    EXPECT_EQ(mgLargestScaleFitting(400, 300, 3840, 2160), 7); // 2800 x 2100
    EXPECT_EQ(mgLargestScaleFitting(400, 300, 1280, 1024), 3);
    EXPECT_EQ(mgLargestScaleFitting(400, 300, 1199, 2000), 2); // the width decides
    EXPECT_EQ(mgLargestScaleFitting(400, 300, 300, 200), 1);   // never below 1
}

TEST(PictureScale, OnlyScalesTheGameWritesAreReadBack)
{
    EXPECT_EQ(mgValidScale(1), 1);
    EXPECT_EQ(mgValidScale(kMaxPictureScale), kMaxPictureScale);
    for (int bad : {0, -1, kMaxPictureScale + 1, 1000})
        EXPECT_EQ(mgValidScale(bad), 0) << bad;
}

TEST(PictureScale, DevicePixelsMapToPicturePixelsAtEveryEdge)
{
    struct Case {
        int device;
        int origin;
        int scale;
        int picture;
    };
    const Case cases[] = {
        {0, 0, 1, 0},      {399, 0, 1, 399},  {400, 0, 1, 400},
        {0, 0, 3, 0},      {2, 0, 3, 0},      {3, 0, 3, 1},
        {1199, 0, 3, 399}, {1200, 0, 3, 400}, {520, 520, 7, 0},
        {519, 520, 7, -1}, {513, 520, 7, -1}, {512, 520, 7, -2},
        {520 + 2799, 520, 7, 399},
    };
    for (const Case& c : cases) {
        const platform::Point p = mgPicturePixelAt({c.device, c.device}, {c.origin, c.origin}, c.scale);
        EXPECT_EQ(p.x, c.picture) << c.device << " from " << c.origin << " at " << c.scale;
        EXPECT_EQ(p.y, c.picture);
    }
}

TEST(ScaledCopy, EachPicturePixelBecomesAnExactBlock)
{
    // A 3 x 2 picture with every pixel different, blown up 3 times into a larger image.
    const uint32_t picture[] = {1, 2, 3, 4, 5, 6};
    constexpr int kStride = 12;
    std::vector<uint32_t> image(kStride * 8, 0);
    mgScaledCopy(picture, 3, {0, 0, 3, 2}, 3, image.data() + kStride + 1, kStride);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < kStride; ++x) {
            const int px = (x - 1) / 3, py = (y - 1) / 3;
            const bool inside = x >= 1 && y >= 1 && px < 3 && py < 2;
            const uint32_t expected = inside ? picture[py * 3 + px] : 0;
            EXPECT_EQ(image[y * kStride + x], expected) << "at " << x << "," << y;
        }
    }
}

TEST(ScaledCopy, APartTouchesOnlyItsOwnBlocks)
{
    const uint32_t picture[] = {1, 2, 3, 4};
    std::vector<uint32_t> image(4 * 4, 9);
    mgScaledCopy(picture, 2, {1, 1, 2, 2}, 2, image.data(), 4);
    const std::vector<uint32_t> expected = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 4, 4, 9, 9, 4, 4};
    EXPECT_EQ(image, expected);
}

} // namespace

// The four sheets against the rules the game relies on: the file layout its own reader
// assumes, the shared colour table, a drawing in every frame rectangle, the rider's feet
// and rope hand where the pose table puts them, the rope under the dot and the harness
// points, and background panels that join.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using assettest::Sheet;
using assettest::readSheet;

struct Rect {
    int left, top, right, bottom;
};

struct SheetCase {
    const char* name;
    int height;
};
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

const SheetCase kSheets[] = {{"bg.bmp", 1050}, {"miron.bmp", 708}, {"cow.bmp", 1959}, {"parts.bmp", 599}};

class SheetFileTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetFileTest, IsAnEightBitBmpWithRowsRightAfterTheColourTable) {
    const Sheet s = readSheet(GetParam().name);
    EXPECT_EQ(s.bitCount, 8);
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, GetParam().height); // positive: bottom row first
    EXPECT_EQ(s.dataOffset, 1078u);
    EXPECT_EQ(s.fileSize, 1078u + 400u * GetParam().height);
}

TEST_P(SheetFileTest, UsesOnlyTransparencyAndTheColoursAnEightBitScreenShows) {
    const Sheet s = readSheet(GetParam().name);
    ASSERT_FALSE(s.pixels.empty());
    int outside = 0;
    for (uint8_t v : s.pixels) outside += (v != 0 && (v < 10 || v > 245));
    EXPECT_EQ(outside, 0) << "pixels with indices 1-9 or 246-255 (static colours) in " << s.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetFileTest, ::testing::ValuesIn(kSheets),
                         [](const auto& info) {
                             const std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

TEST(SharedColourTable, IsTheSameInAllFourSheetsWithTheStaticEntriesBlack) {
    const Sheet bg = readSheet("bg.bmp");
    for (const SheetCase& c : kSheets) {
        EXPECT_EQ(readSheet(c.name).table, bg.table) << c.name;
    }
    for (int i = 1; i < 256; ++i) {
        if (i <= 9 || i >= 246) {
            EXPECT_EQ(bg.table[i], 0u) << "entry " << i;
        }
    }
    // The art has a real palette: many distinct colours among 10..245.
    const std::set<uint32_t> distinct(bg.table.begin() + 10, bg.table.begin() + 246);
    EXPECT_GT(distinct.size(), 150u);
}

// Share of drawn (non-zero) pixels in a rectangle.
double coverage(const Sheet& s, const Rect& r) {
    int drawn = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) drawn += s.at(x, y) != 0;
    return double(drawn) / ((r.right - r.left) * (r.bottom - r.top));
}

struct FrameCase {
    const char* sheet;
    const char* what;
    Rect rect;
};

std::vector<FrameCase> frames() {
    std::vector<FrameCase> out;
    const Rect poses[] = {{0, 0, 71, 120},     {72, 0, 143, 120},   {144, 0, 226, 118},  {227, 0, 309, 118},
                          {0, 121, 93, 229},   {94, 121, 187, 229}, {89, 230, 177, 344}, {0, 230, 88, 344},
                          {282, 230, 385, 332}, {178, 230, 281, 332}};
    for (const Rect& r : poses) out.push_back({"miron.bmp", "riding pose", r});
    const Rect falls[] = {{0, 345, 122, 441}, {123, 345, 245, 441}, {246, 345, 368, 441}, {0, 442, 122, 538},
                          {0, 539, 122, 623}, {123, 539, 245, 623}, {246, 539, 368, 623}, {0, 624, 122, 708}};
    for (const Rect& r : falls) out.push_back({"miron.bmp", "fall or lying frame", r});
    for (int k = 0; k < 10; ++k) out.push_back({"cow.bmp", "bull frame", {0, 196 * k, 216, 196 * k + 195}});
    for (int d = 0; d < 10; ++d) {
        out.push_back({"parts.bmp", "big digit", {34 * d, 301, 34 * d + 33, 338}});
        out.push_back({"parts.bmp", "small digit", {27 * d, 339, 27 * d + 26, 368}});
    }
    const FrameCase pieces[] = {{"parts.bmp", "point", {270, 339, 278, 368}},
                                {"parts.bmp", "seconds label", {278, 339, 334, 368}},
                                {"parts.bmp", "READY caption", {0, 369, 364, 425}},
                                {"parts.bmp", "GO! caption", {0, 426, 364, 482}},
                                {"parts.bmp", "pointer", {0, 483, 16, 499}},
                                {"parts.bmp", "pressed pointer", {17, 483, 33, 499}},
                                {"parts.bmp", "location caption", {152, 483, 268, 499}}};
    out.insert(out.end(), std::begin(pieces), std::end(pieces));
    for (int k = 0; k < 4; ++k) out.push_back({"parts.bmp", "dust cloud", {77 * k, 500, 77 * k + 76, 563}});
    for (int f = 0; f < 2; ++f) out.push_back({"parts.bmp", "snort", {48 * f, 564, 48 * f + 47, 599}});
    return out;
}

TEST(SheetFrames, EveryFrameRectangleHoldsADrawing) {
    for (const FrameCase& c : frames()) {
        const Sheet s = readSheet(c.sheet);
        ASSERT_FALSE(s.pixels.empty());
        const double share = coverage(s, c.rect);
        // A point or a pointer is small; everything else fills a fair part of its box.
        const double least = (c.rect.right - c.rect.left) * (c.rect.bottom - c.rect.top) < 300 ? 0.05 : 0.1;
        EXPECT_GE(share, least) << c.what << " at (" << c.rect.left << "," << c.rect.top << ") in " << c.sheet << ": "
                                << assettest::writeFailurePicture(std::string("sheet-") + c.sheet,
                                                                  assettest::sheetPicture(s));
    }
}

TEST(SheetFrames, SpritesAreCutOutsOnTransparency) {
    // Index 0 is the key: every sprite frame (not the title) shows the picture behind it
    // around its drawing, starting with its corners.
    for (const FrameCase& c : frames()) {
        const Sheet s = readSheet(c.sheet);
        ASSERT_FALSE(s.pixels.empty());
        if (std::string(c.what) == "location caption") continue; // a plaque fills its box
        EXPECT_LE(coverage(s, c.rect), 0.9) << c.what << " at (" << c.rect.left << "," << c.rect.top << ") is not cut out";
        EXPECT_EQ(s.at(c.rect.right - 1, c.rect.top), 0) << c.what << " at (" << c.rect.left << "," << c.rect.top << ")";
    }
}

TEST(SheetFrames, TitlePictureAndBackgroundAreOpaque) {
    const Sheet parts = readSheet("parts.bmp");
    EXPECT_EQ(coverage(parts, {0, 0, 400, 300}), 1.0);
    const Sheet bg = readSheet("bg.bmp");
    EXPECT_EQ(coverage(bg, {0, 0, 400, 1050}), 1.0);
}

bool drawnAtOrNext(const Sheet& s, int x, int y, const Rect& r) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom && s.at(px, py) != 0) return true;
        }
    return false;
}

TEST(RiderPoses, FeetAndRopeHandAreWhereThePoseTableSays) {
    struct Pose {
        Rect rect;
        int footX, footY, handX, handY;
    };
    const Pose poses[] = {
        {{0, 0, 71, 120}, 31, 119, 2, 75},          {{72, 0, 143, 120}, 103, 119, 73, 75},
        {{144, 0, 226, 118}, 169, 117, 148, 53},    {{227, 0, 309, 118}, 251, 117, 231, 53},
        {{0, 121, 93, 229}, 17, 228, 13, 160},      {{94, 121, 187, 229}, 111, 228, 106, 160},
        {{89, 230, 177, 344}, 150, 343, 100, 298},  {{0, 230, 88, 344}, 61, 343, 11, 298},
        {{282, 230, 385, 332}, 365, 331, 308, 302}, {{178, 230, 281, 332}, 261, 331, 203, 301},
    };
    const Sheet s = readSheet("miron.bmp");
    ASSERT_FALSE(s.pixels.empty());
    for (size_t row = 0; row < std::size(poses); ++row) {
        const Pose& p = poses[row];
        EXPECT_TRUE(drawnAtOrNext(s, p.footX, p.footY, p.rect)) << "no boot at the foot anchor of pose " << row;
        EXPECT_TRUE(drawnAtOrNext(s, p.handX, p.handY, p.rect)) << "no hand at the rope point of pose " << row;
        // The feet are the lowest part of the pose: nothing drawn below the anchor's row.
        EXPECT_EQ(p.footY, p.rect.bottom - 1);
    }
}

TEST(BullRope, DotSquareIsOneRopeColourAndEveryHarnessPointLiesOnTheRope) {
    const Sheet cow = readSheet("cow.bmp");
    ASSERT_FALSE(cow.pixels.empty());
    const uint8_t rope = cow.at(94, 1302);
    ASSERT_NE(rope, 0);
    for (int y = 1302; y < 1305; ++y)
        for (int x = 94; x < 97; ++x) EXPECT_EQ(cow.at(x, y), rope) << "rope dot pixel " << x << "," << y;
    // The game draws dot 0 at the harness point of row trunc(4 - pitch) over the frame of
    // that pitch; sweep the whole pitch range of rears and kicks.
    const int harness[9][2] = {{90, 68}, {90, 69}, {83, 79}, {85, 80}, {77, 94},
                               {67, 92}, {68, 93}, {60, 97}, {61, 97}};
    for (int step = -75; step <= 75; ++step) {
        const float pitch = step * 0.05f;
        const int k = std::clamp(static_cast<int>(std::trunc(4.0f - pitch)), 0, 8);
        std::vector<int> frameRows;
        if (pitch > 0) {
            frameRows = {2 + std::min(3, static_cast<int>(std::trunc(pitch)))};
        } else if (pitch < 0) {
            frameRows = {6 + std::min(3, static_cast<int>(std::trunc(-pitch)))};
        } else {
            frameRows = {0, 1};
        }
        for (int frame : frameRows) {
            bool onRope = false;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    onRope |= cow.at(harness[k][0] + dx, 196 * frame + harness[k][1] + dy) == rope;
            EXPECT_TRUE(onRope) << "pitch " << pitch << ": harness row " << k << " is off the rope in frame " << frame
                                << " " << assettest::writeFailurePicture("sheet-cow", assettest::sheetPicture(cow));
        }
    }
}

double columnStep(const Sheet& bg, int xa, int panelA, int xb, int panelB) {
    double sum = 0;
    for (int y = 0; y < 350; ++y) {
        const uint32_t a = bg.table[bg.at(xa, 350 * panelA + y)], b = bg.table[bg.at(xb, 350 * panelB + y)];
        for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    }
    return sum / 350;
}

TEST(Background, PanelsJoinWithoutASeamAlsoFromTheLastBackToTheFirst) {
    const Sheet bg = readSheet("bg.bmp");
    ASSERT_FALSE(bg.pixels.empty());
    double inside = 0;
    int n = 0;
    for (int panel = 0; panel < 3; ++panel)
        for (int x = 5; x < 399; x += 13, ++n) inside += columnStep(bg, x, panel, x + 1, panel);
    inside /= n;
    for (int panel = 0; panel < 3; ++panel) {
        const double seam = columnStep(bg, 399, panel, 0, (panel + 1) % 3);
        EXPECT_LT(seam, 2.5 * inside + 4) << "seam after panel " << panel << " "
                                          << assettest::writeFailurePicture("sheet-bg", assettest::sheetPicture(bg));
    }
}

} // namespace

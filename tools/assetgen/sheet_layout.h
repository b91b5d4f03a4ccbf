// sheet_layout.h -- the fixed geometry of the game's four sheets: sizes, frame rectangles,
// anchors and the rope dot. The art is drawn into these places and nowhere else; the game
// reads the same numbers from its own tables, so a change here is a change of the game.
#pragma once

#include <array>
#include <vector>

namespace assetgen {

// Rectangle on a sheet, right and bottom exclusive.
struct SheetRect {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

inline constexpr int kSheetWidth = 400;
inline constexpr int kBgHeight = 1050;
inline constexpr int kMironHeight = 708;
inline constexpr int kCowHeight = 1959;
inline constexpr int kPartsHeight = 599;

// Background: three 400 x 350 panels stacked; the strip is panel 0 | 1 | 2 | 0 ...
inline constexpr int kPanelWidth = 400;
inline constexpr int kPanelHeight = 350;
inline constexpr int kPanelCount = 3;

// Bull: frame k at (0, 196k)-(216, 196k + 195); on screen at (105, 100) while riding.
inline constexpr int kBullFrameWidth = 216;
inline constexpr int kBullFrameHeight = 195;
inline constexpr int kBullFramePitch = 196;
inline constexpr int kBullFrameCount = 10;
inline constexpr int kBullScreenX = 105;
inline constexpr int kBullScreenY = 100;
inline constexpr SheetRect kRopeDot{94, 1302, 97, 1305};

inline SheetRect bullFrame(int k) {
    return {0, kBullFramePitch * k, kBullFrameWidth, kBullFramePitch * k + kBullFrameHeight};
}

// Rider poses: rectangle and foot anchor in sheet coordinates.
struct RiderFrame {
    int x, y, width, height, footX, footY;
};
inline constexpr std::array<RiderFrame, 10> kRiderFrames{{
    {0, 0, 71, 120, 31, 119},     // upright, idle frame 0
    {72, 0, 71, 120, 103, 119},   // upright, idle frame 1
    {144, 0, 82, 118, 169, 117},  // lean right 1
    {227, 0, 82, 118, 251, 117},  // lean right 2
    {0, 121, 93, 108, 17, 228},   // lean right 3
    {94, 121, 93, 108, 111, 228}, // lean right 4
    {89, 230, 88, 114, 150, 343}, // lean left 1
    {0, 230, 88, 114, 61, 343},   // lean left 2
    {282, 230, 103, 102, 365, 331}, // lean left 3
    {178, 230, 103, 102, 261, 331}, // lean left 4
}};

// The rope hand of each pose, sheet coordinates.
struct SheetPoint {
    int x, y;
};
inline constexpr std::array<SheetPoint, 10> kRiderHands{{
    {2, 75}, {73, 75}, {148, 53}, {231, 53}, {13, 160},
    {106, 160}, {100, 298}, {11, 298}, {308, 302}, {203, 301},
}};

// The rope's point on the bull, from the bull's rest position; row k serves pitch ~ 4 - k.
inline constexpr std::array<SheetPoint, 9> kBullHarness{{
    {90, 68}, {90, 69}, {83, 79}, {85, 80}, {77, 94}, {67, 92}, {68, 93}, {60, 97}, {61, 97},
}};

// Falling and lying frames of the rider, per side.
inline constexpr std::array<SheetRect, 3> kFallRight{{
    {0, 345, 122, 441}, {123, 345, 245, 441}, {246, 345, 368, 441}}};
inline constexpr SheetRect kLieRight{0, 442, 122, 538};
inline constexpr std::array<SheetRect, 3> kFallLeft{{
    {0, 539, 122, 623}, {123, 539, 245, 623}, {246, 539, 368, 623}}};
inline constexpr SheetRect kLieLeft{0, 624, 122, 708};

// Parts sheet.
inline constexpr SheetRect kTitle{0, 0, 400, 300};
inline SheetRect bigDigit(int d) { return {34 * d, 301, 34 * d + 33, 338}; }
inline SheetRect smallDigit(int d) { return {27 * d, 339, 27 * d + 26, 368}; }
inline constexpr SheetRect kPoint{270, 339, 278, 368};
inline constexpr SheetRect kSecondsLabel{278, 339, 334, 368};
inline constexpr SheetRect kReadyCaption{0, 369, 364, 425};
inline constexpr SheetRect kGoCaption{0, 426, 364, 482};
inline constexpr SheetRect kPointerUp{0, 483, 16, 499};
inline constexpr SheetRect kPointerDown{17, 483, 33, 499};
inline constexpr SheetRect kLocationCaption{152, 483, 268, 499};
inline SheetRect dustFrame(int k) { return {77 * k, 500, 77 * k + 76, 563}; }
inline SheetRect snortFrame(int f) { return {48 * f, 564, 48 * f + 47, 599}; }

// Every piece of the parts sheet.
inline std::vector<SheetRect> partsPieces() {
    std::vector<SheetRect> out = {kTitle, kPoint, kSecondsLabel, kReadyCaption, kGoCaption,
                                  kPointerUp, kPointerDown, kLocationCaption};
    for (int d = 0; d < 10; ++d) {
        out.push_back(bigDigit(d));
        out.push_back(smallDigit(d));
    }
    for (int k = 0; k < 4; ++k) out.push_back(dustFrame(k));
    for (int f = 0; f < 2; ++f) out.push_back(snortFrame(f));
    return out;
}

// The rider's falling and lying frames, right side first.
inline std::array<SheetRect, 8> fallFrames() {
    return {kFallRight[0], kFallRight[1], kFallRight[2], kLieRight,
            kFallLeft[0], kFallLeft[1], kFallLeft[2], kLieLeft};
}

// Screen places the game gives these sprites (for composing scenes).
inline constexpr SheetPoint kSnortScreen{99, 266};
inline constexpr SheetPoint kLocationScreen{276, 279};
inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;

} // namespace assetgen

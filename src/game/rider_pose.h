// rider_pose.h -- the rider's picture and the rope. Chooses the pose for the lean (tilt),
// places it so that the feet stay on the bull's back as the bull pitches, and draws the
// rope from the bull's harness to the rider's hand. Called by MainTask in Ready and Ride;
// the only code that writes riderX/riderY while the rider sits on the bull.
#pragma once

#include <array>
#include <cstdint>

// One riding pose on the rider sheet: rectangle and the point of the feet that sits on
// the bull, all in sheet pixels.
struct RiderFrame {
    int x, y, width, height;
    int footX, footY;
};

struct SheetPoint {
    int x, y;
};

inline constexpr int kRiderPoseCount = 10;

// Rows: 0, 1 upright (idle frames 0, 1); 2..5 lean right 1..4; 6..9 lean left 1..4.
inline constexpr std::array<RiderFrame, kRiderPoseCount> RiderFrames = {{
    {0, 0, 71, 120, 31, 119},
    {72, 0, 71, 120, 103, 119},
    {144, 0, 82, 118, 169, 117},
    {227, 0, 82, 118, 251, 117},
    {0, 121, 93, 108, 17, 228},
    {94, 121, 93, 108, 111, 228},
    {89, 230, 88, 114, 150, 343},
    {0, 230, 88, 114, 61, 343},
    {282, 230, 103, 102, 365, 331},
    {178, 230, 103, 102, 261, 331},
}};

// The hand that holds the rope, per pose row, in sheet pixels.
inline constexpr std::array<SheetPoint, kRiderPoseCount> RiderHands = {{
    {2, 75}, {73, 75}, {148, 53}, {231, 53}, {13, 160},
    {106, 160}, {100, 298}, {11, 298}, {308, 302}, {203, 301},
}};

// The rope's attachment on the bull, from the bull's rest position; row k serves pitch
// values around 4 - k.
inline constexpr std::array<SheetPoint, 9> BullHarness = {{
    {90, 68}, {90, 69}, {83, 79}, {85, 80}, {77, 94},
    {67, 92}, {68, 93}, {60, 97}, {61, 97},
}};

inline constexpr int kBullRestX = 105;
inline constexpr int kBullRestY = 100;

// Pose row of a lean: 0 upright, 2..5 right, 6..9 left. Leans beyond 4 use the last pose.
int RiderPoseRow(int tilt);

// Chooses the pose for tilt (idle frame animFrame, 0 or 1, when upright) and places the
// rider sprite; writes riderX and riderY.
void UpdateRiderPose(int animFrame);

// Draws the thirty rope dots from the harness to the hand of the current pose.
void UpdateRope();

// Hides the rope (the rider has let go).
void HideRope();

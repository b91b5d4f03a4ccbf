// The rider's pose follows tilt and pitch with the feet kept on the bull's back; the rope
// runs from the harness to the hand of the pose, sagging at most 2 pixels.
#include "game/rider_pose.h"
#include "game/state_fixture.h"

#include <cmath>

namespace {

using gametest::StateFixture;

class RiderPoseTest : public StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        givePermanentSprites();
    }
};

struct PoseCase {
    int16_t tilt;
    float pitch;
    int animFrame;
    int x, y;                          // sprite position
    int left, top, right, bottom;      // source rectangle
};

TEST_F(RiderPoseTest, PosePlacesTheFeetOnTheBull)
{
    const PoseCase cases[] = {
        {0, 0.0f, 0, 190, 76, 0, 0, 71, 120},        // upright on the standing bull
        {0, 0.0f, 1, 190, 76, 72, 0, 143, 120},      // idle frame 1, same place
        {4, 0.0f, 0, 193, 94, 94, 121, 187, 229},    // far right: row 5
        {1, 0.0f, 0, 190, 79, 144, 0, 226, 118},     // row 2
        {-1, 0.0f, 0, 151, 85, 89, 230, 177, 344},   // row 6
        {-4, 0.0f, 1, 122, 103, 178, 230, 281, 332}, // far left: row 9, idle frame ignored
        {0, 3.75f, 0, 198, 57, 0, 0, 71, 120},       // full rear: +8.625 right, 18.75 up
        {0, -3.75f, 0, 181, 57, 0, 0, 71, 120},      // full kick: 8.625 left, 18.75 up
    };
    for (const PoseCase& c : cases) {
        g_rodeo.tilt = c.tilt;
        g_rodeo.pitch = c.pitch;
        UpdateRiderPose(c.animFrame);
        SCOPED_TRACE(::testing::Message() << "tilt " << c.tilt << " pitch " << c.pitch
                                          << " frame " << c.animFrame);
        EXPECT_EQ(rider.x, c.x);
        EXPECT_EQ(rider.y, c.y);
        EXPECT_EQ(rider.sourceLeft, c.left);
        EXPECT_EQ(rider.sourceTop, c.top);
        EXPECT_EQ(rider.sourceRight, c.right);
        EXPECT_EQ(rider.sourceBottom, c.bottom);
    }
}

TEST_F(RiderPoseTest, PitchMovesTheRiderBeforeTruncation)
{
    g_rodeo.pitch = 3.75f;
    UpdateRiderPose(0);
    EXPECT_NEAR(g_rodeo.riderX, 190 + 8.625, 1e-4);
    EXPECT_NEAR(g_rodeo.riderY, 76 - 18.75, 1e-4);
    g_rodeo.pitch = -3.75f;
    UpdateRiderPose(0);
    EXPECT_NEAR(g_rodeo.riderX, 190 - 8.625, 1e-4);
    EXPECT_NEAR(g_rodeo.riderY, 76 - 18.75, 1e-4);
}

TEST_F(RiderPoseTest, PoseRowsOfEveryLean)
{
    const int rows[] = {9, 8, 7, 6, 0, 2, 3, 4, 5}; // tilt -4 .. +4
    for (int t = -4; t <= 4; ++t)
        EXPECT_EQ(RiderPoseRow(t), rows[t + 4]) << t;
}

struct RopeCase {
    float pitch;
    int bullX, bullY; // harness point, dot 0
};

TEST_F(RiderPoseTest, RopeStartsAtTheHarnessOfThePitch)
{
    const RopeCase cases[] = {
        {0.0f, 182, 194},   // row 4
        {3.75f, 195, 168},  // row 0
        {3.0f, 195, 169},   // row 1
        {0.5f, 190, 180},   // trunc(3.5) = 3
        {-3.75f, 165, 197}, // row 7
        {-4.5f, 166, 197},  // clamped to row 8
        {9.0f, 195, 168},   // clamped to row 0
    };
    for (const RopeCase& c : cases) {
        g_rodeo.pitch = c.pitch;
        UpdateRiderPose(0);
        UpdateRope();
        EXPECT_EQ(rope[0].x, c.bullX) << c.pitch;
        EXPECT_EQ(rope[0].y, c.bullY) << c.pitch;
    }
}

TEST_F(RiderPoseTest, UprightRopeRunsToTheHandWithASmallSag)
{
    UpdateRiderPose(0);
    UpdateRope();
    // Harness (182, 194), hand (192, 151): dot j at j/30 of the way, plus 2 sin(j pi / 30).
    const int dx = 192 - 182;
    const int dy = 151 - 194;
    for (int j = 0; j < kRopeDotCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(rope[j].visible, 1);
        EXPECT_EQ(rope[j].x, static_cast<int>(182 + dx * j / 30.0));
        const double line = 194 + dy * j / 30.0;
        EXPECT_LE(rope[j].y - line, 2.0);
        EXPECT_GT(rope[j].y - line, -1.0);
        EXPECT_EQ(rope[j].sourceLeft, 0); // the dots keep the source the set-up gave them
    }
    EXPECT_EQ(rope[15].y, 174); // the middle: 194 - 21.5 + 2 sin(1.57)
    EXPECT_EQ(rope[29].x, 191);
    HideRope();
    for (const SpriteNode& dot : rope)
        EXPECT_EQ(dot.visible, 0);
}

TEST_F(RiderPoseTest, RopeFollowsTheHandOfALeaningRider)
{
    g_rodeo.tilt = 4;
    UpdateRiderPose(0);
    UpdateRope();
    // Row 5: hand (106, 160) on the sheet, pose at (94, 121), rider at (193, 94).
    const int hx = 106 + 193 - 94;
    const int hy = 160 + 94 - 121;
    EXPECT_EQ(rope[29].x, static_cast<int>((hx - 182) * 29 / 30.0f + 182));
    EXPECT_NEAR(rope[29].y, (hy - 194) * 29 / 30.0 + 194, 1.0);
}

} // namespace

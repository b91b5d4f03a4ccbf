// started_frame.h -- a fixture with a real main frame whose game has been initialised and
// started (as after the start message), for tests of the host's own behaviour. The game's
// set-up is left out: the host is under test, not the game.
#pragma once

#include "app/cmg_frame.h"
#include "support/frame_access.h"
#include "framework/mg_context.h"
#include "framework/mg_task.h"

#include <gtest/gtest.h>

namespace test {

class StartedFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        frame = new CMgFrame;
        mgSetGameSetUp(nullptr);
        ASSERT_EQ(frame->Game()->Init(), 0);
        CMgFrameTestAccess::Started(*frame) = 1;
        CMgFrameTestAccess::Active(*frame) = 1;
    }
    void TearDown() override
    {
        frame->Game()->Shutdown();
        delete frame;
    }

    CMgFrame* frame = nullptr;
};

} // namespace test

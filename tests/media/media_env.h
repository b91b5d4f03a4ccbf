// media_env.h -- the common test set-up of the media library: a fake host and picture window
// of a chosen screen depth, recorded message boxes, a fresh framework context, and a display
// built on the software device (or on a device the test installs).
#pragma once

#include "framework/mg_context.h"
#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/draw_init.h"
#include "media/media_types.h"
#include "media/sprite.h"
#include "platform/display_device.h"
#include "platform/system_palette.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <string>

namespace mediatest {

class MediaEnv {
public:
    explicit MediaEnv(int depth = 32)
    {
        g_mg = MgContext{};
        host.window.depth = depth;
        g_mg.hWnd = &host.window;
        g_mg.flipToGdi = klDrawFlipToGDI;
        platform::systemPalette().reset();
        klDrawResetForTesting();
    }
    ~MediaEnv()
    {
        klSpriteRelease();
        klDrawResetForTesting();
        platform::setDisplayDeviceFactory({});
        platform::systemPalette().reset();
        g_mg = MgContext{};
    }
    MediaEnv(const MediaEnv&) = delete;
    MediaEnv& operator=(const MediaEnv&) = delete;

    // klDrawInit(400, 300, 8) as the game calls it; fails the test when it fails.
    void initDisplay()
    {
        ASSERT_EQ(klDrawInit(kPictureWidth, kPictureHeight, 8), 1) << boxText();
        ASSERT_NE(klDrawBackSurface(), nullptr);
    }

    std::string boxText() const { return boxes.boxes.empty() ? "" : boxes.boxes.back().text; }

    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    test::DebugRecorder debug;
};

} // namespace mediatest

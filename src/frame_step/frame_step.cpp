#include "frame_step/frame_step.h"

#include "framework/mg_context.h"
#include "framework/mg_host.h"
#include "framework/mg_input_tap.h"
#include "framework/mg_services.h"
#include "framework/mg_task.h"
#include "framework/tick_log.h"
#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/draw_init.h"
#include "media/media_types.h"
#include "media/palette.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/picture_window.h"
#include "ride/ride_rules.h"

namespace {

constexpr uint32_t kFramePeriodMs = 16;
constexpr uint32_t kDisplayRebuildDelayMs = 1500;

// A pass of the tasks. Its input is made from the press flags, handed to the input tap
// (which keeps it or answers a replay's) and set back into the flags the tasks read. The
// ride clock moves on after a tick's pass; none of this happens while paused.
void runPass(bool resumePass)
{
    if (mgTaskListPaused())
        return;
    RideInput input = RideInputOf(g_mg.rightPressed != 0, g_mg.leftPressed != 0, resumePass);
    if (CMgInputTap* tap = mgGetInputTap())
        input = tap->OnPass(input);
    g_mg.rightPressed = input.right() ? 1 : 0;
    g_mg.leftPressed = input.left() ? 1 : 0;
    mgTaskRunAll();
    g_mg.rideClockMs = RideClockAfterPass(g_mg.rideClockMs, input);
}

// A tick since the last present saw a press (for the tick log's input latency).
bool g_pressUnshown = false;

// A tick: every task once, then the tick's presses are forgotten, so that each press is
// seen by exactly one tick, silent or drawn.
void runTick(uint32_t dueMs)
{
    mgTickLogRecord(dueMs);
    g_pressUnshown = g_pressUnshown || g_mg.leftPressed || g_mg.rightPressed;
    runPass(false);
    g_mg.leftPressed = 0;
    g_mg.rightPressed = 0;
}

// Hides the system pointer over the picture while the clock runs; shows it elsewhere.
void updateCursor(int advance)
{
    if (!g_mg.hWnd)
        return;
    platform::CursorControl& cursor = platform::cursor();
    const platform::Point pos = cursor.position();
    cursor.setPosition(pos);
    const platform::Point at = g_mg.hWnd->pictureFromScreen(pos);
    // The picture's last column and row are 399 and 299. The pixels just beyond lie outside
    // every window of the program, where the system pointer cannot be hidden: counting them
    // in would show it beside the game's own pointer.
    const bool inside = 0 <= at.x && at.x < kPictureWidth && 0 <= at.y && at.y < kPictureHeight;
    if (inside) {
        if (g_mg.cursorShown && advance && !g_mg.stopped) {
            cursor.show(false);
            g_mg.cursorShown = 0;
        }
    } else if (!g_mg.cursorShown) {
        cursor.show(true);
        g_mg.cursorShown = 1;
    }
}

void rebuildLostDisplay()
{
    g_mg.displayLost = 0;
    klDrawRelease();
    klDrawInit(kPictureWidth, kPictureHeight, 8);
    mgDebugPrint("dc %dbit\n", g_mg.displayBits);
    for (int i = 0; i < kBitmapObjectCount; ++i)
        klDrawRestoreObject(i);
    klDrawReloadPalette();
}

void realizePaletteIfEightBit()
{
    if (g_mg.displayBits == 8 && g_mg.palette)
        klDrawRealizePalette();
}

} // namespace

int mgGameInit()
{
    CMgHost* host = mgGetHost();
    g_mg.hWnd = host ? host->GetPictureWindow() : nullptr;
    g_mg.flipToGdi = klDrawFlipToGDI;

    if (!klDrawInit(kPictureWidth, kPictureHeight, 8)) {
        klDrawRelease();
        if (g_mg.hWnd)
            g_mg.hWnd->destroy();
        return 1;
    }
    klSoundInit();
    klSpriteInit();
    mgTaskInit();
    g_mg.head.table = g_mgSystemTable;
    mgSinInit();
    g_mg.nextFrameTime = platform::nowMs();
    g_mg.framePeriod = kFramePeriodMs;
    g_mg.rideClockMs = g_mg.nextFrameTime;
    platform::cursor().show(false);
    g_mg.cursorShown = 0;
    return 0;
}

int mgGameStep(int advance)
{
    if (g_mg.shutDown)
        return 1;

    updateCursor(advance);

    if (!advance) {
        g_mg.nextFrameTime = platform::nowMs();
        return 1;
    }

    // Differences in signed form keep the comparisons right across the clock's wrap.
    if (g_mg.displayLost &&
        static_cast<int32_t>(platform::nowMs() - g_mg.displayLostTime) > int32_t(kDisplayRebuildDelayMs))
        rebuildLostDisplay();

    const uint32_t now = platform::nowMs();
    if (static_cast<int32_t>(now - g_mg.nextFrameTime) < 0)
        return 1;

    // Missed ticks run silently; only the last tick of a step is drawn.
    uint32_t due = g_mg.nextFrameTime;
    g_mg.nextFrameTime += g_mg.framePeriod;
    while (static_cast<int32_t>(now - g_mg.nextFrameTime) >= 0) {
        runTick(due);
        due = g_mg.nextFrameTime;
        g_mg.nextFrameTime += g_mg.framePeriod;
    }
    runTick(due);
    klSoundRest();
    // A frame that cannot differ from the one on screen is neither composed nor presented;
    // the window keeps showing it, and a window-system paint presents it again.
    if (klSpriteDrawIfChanged()) {
        klDrawPresent();
        mgTickLogPresented(g_pressUnshown);
        g_pressUnshown = false;
    }
    return 1;
}

int mgGameOnMessage(const platform::MessageRecord* message)
{
    using platform::WindowMessage;
    switch (message->message) {
    case WindowMessage::MouseMove:
        g_mg.mouseX = message->x;
        g_mg.mouseY = message->y;
        break;
    case WindowMessage::LeftButtonDown:
    case WindowMessage::LeftButtonDoubleClick:
        g_mg.leftDown = 1;
        g_mg.leftPressed = 1;
        break;
    case WindowMessage::LeftButtonUp:
        g_mg.leftDown = 0;
        break;
    case WindowMessage::RightButtonDown:
    case WindowMessage::RightButtonDoubleClick:
        g_mg.rightDown = 1;
        g_mg.rightPressed = 1;
        break;
    case WindowMessage::RightButtonUp:
        g_mg.rightDown = 0;
        break;
    case WindowMessage::Move:
        g_mg.nextFrameTime = platform::nowMs();
        break;
    case WindowMessage::Paint:
        klDrawPresent();
        break;
    case WindowMessage::DisplayChange:
        mgDisplayLost();
        break;
    case WindowMessage::QueryNewPalette:
        realizePaletteIfEightBit();
        break;
    case WindowMessage::PaletteChanged:
        if (message->changedBy != message->window)
            realizePaletteIfEightBit();
        break;
    case WindowMessage::Other:
        break;
    }
    return 1;
}

void mgGameStop(int stop)
{
    if (g_mg.shutDown || g_mg.stopped == stop)
        return;
    if (stop)
        g_mg.stopTicks = platform::nowMs();
    else
        g_mg.stopTicks = platform::nowMs() - g_mg.stopTicks;
    g_mg.nextFrameTime = platform::nowMs();
    if (!g_mg.cursorShown) {
        platform::cursor().show(true);
        g_mg.cursorShown = 1;
    }
    // When pausing, the host is already paused: the pass runs nothing and only redraws. On
    // resuming it runs outside the ticks, at the ride time of the tick that follows, and
    // leaves the presses set for that tick.
    runPass(true);
    klSpriteDrawAll();
    klDrawPresent();
    g_mg.stopped = stop;
    mgDebugPrint("Stop%d\n", stop);
}

void mgGameResetClock() { g_mg.nextFrameTime = platform::nowMs(); }

uint32_t mgGameNextStepDue() { return g_mg.nextFrameTime; }

uint32_t mgGameStepPeriod() { return g_mg.framePeriod; }

int mgGameShutdown()
{
    klDrawRelease();
    klSoundRelease();
    klSpriteRelease();
    g_mg.shutDown = 1;
    return 1;
}

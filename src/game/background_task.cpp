#include "game/background_task.h"

#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "game/time_digits.h"
#include "media/sprite.h"

namespace {

constexpr MgStateFn kBackgroundStates[] = {BackgroundTask, mgTaskEnd};

constexpr int kCreatedY = -25;
constexpr float kRestY = -50.0f; // panels stand 50 pixels above the top edge unless shaken
constexpr float kMaxBounce = 50.0f;

} // namespace

void CreateBackgroundTask()
{
    BackgroundWork* work = CreateGameTask<BackgroundWork>(kBackgroundStates,
                                                          kBackgroundTaskPriority);
    if (work == nullptr)
        return;
    for (int i = 0; i < kPanelCount; ++i) {
        work->panels[i] = klSpriteAddPlain(kPanelSpritePriority, g_rodeo.bgSheet,
                                        {0, kPanelHeight * i, kPanelWidth, kPanelHeight * (i + 1)},
                                        0, kCreatedY, true);
    }
}

void BackgroundTask()
{
    BackgroundWork& work = CurrentWork<BackgroundWork>();

    if (g_rodeo.scroll < 0)
        g_rodeo.scroll += kStripWidth;
    if (g_rodeo.scroll >= kStripWidth)
        g_rodeo.scroll -= kStripWidth;
    // One wrap is enough below a speed of 240. The title keeps speeding up for as long as it
    // is shown, so after hours a tick can pass more than the whole strip; left outside, the
    // panel index below would leave the table. Such a step shows no motion anyway: the strip
    // starts again at its beginning.
    if (g_rodeo.scroll < 0 || g_rodeo.scroll >= kStripWidth)
        g_rodeo.scroll = 0;

    if (g_rodeo.bounce < 0)
        g_rodeo.bounce = 0;
    if (g_rodeo.bounce > kMaxBounce)
        g_rodeo.bounce = kMaxBounce;

    // The strip coordinate `scroll` sits at the picture's left edge; -400 < x0 <= 0.
    const int x0 = static_cast<int>(-g_rodeo.scroll) % kPanelWidth;
    const int first = static_cast<int>(g_rodeo.scroll * 0.0025f); // 0, 1 or 2
    const int y = static_cast<int>(g_rodeo.bounce + kRestY);
    for (int i = 0; i < kPanelCount; ++i) {
        SpriteNode* panel = work.panels[(first + i) % kPanelCount];
        panel->x = x0 + kPanelWidth * i;
        panel->y = y;
    }

    UpdateTimeDigits();

    RideSpeedUp(g_rodeo);
}

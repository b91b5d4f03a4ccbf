#include "game/dust_task.h"

#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/sprite.h"

namespace {

enum class DustState : int16_t { Grow, End };

constexpr MgStateFn kDustStates[] = {DustTask, mgTaskEnd};

constexpr platform::Rect kDustFrame0 = {0, 500, 76, 563};
constexpr int kDustFramePitch = 77;
constexpr int kDustLastFrame = 3;
constexpr float kPhaseStep = 0.3f;

} // namespace

void SpawnDust(int x, int y)
{
    DustWork* work = CreateGameTask<DustWork>(kDustStates, kDustTaskPriority);
    if (work == nullptr)
        return;
    work->sprite = klSpriteAddPlain(kDustSpritePriority, g_rodeo.partsSheet, kDustFrame0, x, y,
                                 true);
    work->x = x;
    work->y = y;
    work->phase = 0;
}

void DustTask()
{
    DustWork& work = CurrentWork<DustWork>();
    work.phase += kPhaseStep;
    const int k = static_cast<int>(work.phase);
    if (k > kDustLastFrame) {
        klSpriteRemove(work.sprite);
        work.sprite = nullptr;
        SetCurrentState(DustState::End);
        return;
    }
    work.sprite->sourceLeft = kDustFramePitch * k;
    work.sprite->sourceRight = kDustFramePitch * k + kDustFrame0.width();
    work.sprite->x = work.x;
    work.sprite->y = work.y;
    work.x = static_cast<int32_t>(g_rodeo.speed * 10.0f + static_cast<float>(work.x));
    work.y = static_cast<int32_t>(static_cast<float>(work.y) - g_rodeo.speed * 2.5f);
}

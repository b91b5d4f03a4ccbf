#include "game/cursor_task.h"

#include "framework/mg_context.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/sprite.h"

namespace {

constexpr MgStateFn kCursorStates[] = {CursorTask, mgTaskEnd};

constexpr platform::Rect kPointerUp = {0, 483, 16, 499};
constexpr platform::Rect kPointerDown = {17, 483, 33, 499};

} // namespace

void CreateCursorTask()
{
    CursorWork* work = CreateGameTask<CursorWork>(kCursorStates, kCursorTaskPriority);
    if (work == nullptr)
        return;
    work->sprite = klSpriteAddPlain(kPointerSpritePriority, g_rodeo.partsSheet, kPointerUp, 0, 0,
                                 true);
}

void CursorTask()
{
    SpriteNode* sprite = CurrentWork<CursorWork>().sprite;
    const bool held = g_mg.leftDown || g_mg.rightDown;
    klSpriteSetSource(sprite, held ? kPointerDown : kPointerUp);
    // The framework shows the system pointer outside the picture: exactly one is seen.
    sprite->visible = g_mg.cursorShown ? 0 : 1;
    sprite->x = g_mg.mouseX;
    sprite->y = g_mg.mouseY;
}

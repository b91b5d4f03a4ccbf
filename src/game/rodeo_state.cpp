#include "game/rodeo_state.h"

#include "framework/mg_host.h"
#include "media/sound.h"
#include "media/sprite.h"

RodeoState g_rodeo;

void SetSpriteSource(SpriteNode* sprite, const platform::Rect& source)
{
    sprite->sourceLeft = source.left;
    sprite->sourceTop = source.top;
    sprite->sourceRight = source.right;
    sprite->sourceBottom = source.bottom;
}

SpriteNode* AddGameSprite(uint32_t priority, int sheet, const platform::Rect& source, int x,
                          int y, bool visible)
{
    SpriteNode* sprite = klSpriteAdd(priority);
    sprite->object = sheet;
    SetSpriteSource(sprite, source);
    sprite->x = x;
    sprite->y = y;
    sprite->visible = visible ? 1 : 0;
    return sprite;
}

void PlayGameSound(int sound, bool loop)
{
    if (sound != kNoSound)
        klSoundPlay(sound, loop ? 1 : 0);
}

void StopGameSound(int sound)
{
    if (sound != kNoSound)
        klSoundStop(sound);
}

int HostRunState()
{
    CMgHost* host = mgGetHost();
    return host != nullptr ? host->GetRunState() : kRunStopped;
}

#include "game/rodeo_state.h"

#include "framework/mg_host.h"
#include "media/sound.h"

RodeoState g_rodeo;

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

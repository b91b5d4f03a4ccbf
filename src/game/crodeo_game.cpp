#include "game/crodeo_game.h"

#include "frame_step/frame_step.h"
#include "framework/mg_input_tap.h"
#include "framework/mg_task.h"
#include "game/ride_recording.h"
#include "game/setup.h"
#include "media/media_types.h"
#include "records/core/mg_info_record.h"

CRodeoGame::CRodeoGame() { mgSetGameSetUp(SetUpGame); }

CRodeoGame::~CRodeoGame() { mgSetGameSetUp(nullptr); }

void CRodeoGame::GetInfo(MgGameInfo* info)
{
    info->title = "ミロンのロデオ";
    info->version = "1.00";
    info->code = kProductCode;
    info->scoreUnit = "秒ミロン";
    info->width = kPictureWidth;
    info->height = kPictureHeight;
    info->stepInterval = 0;
    info->usesArchive = 1;
}

int CRodeoGame::Init()
{
    const int result = mgGameInit();
    if (result == 0)
        mgSetInputTap(&RideRecorder());
    return result;
}

int CRodeoGame::Shutdown()
{
    mgSetInputTap(nullptr);
    return mgGameShutdown();
}

int CRodeoGame::Step(int advance) { return mgGameStep(advance); }

int CRodeoGame::OnMessage(const platform::MessageRecord* message)
{
    return mgGameOnMessage(message);
}

void CRodeoGame::OnStart() {}

void CRodeoGame::Stop(int stop) { mgGameStop(stop); }

void CRodeoGame::ResetClock() { mgGameResetClock(); }

uint32_t CRodeoGame::NextStepDue() { return mgGameNextStepDue(); }

uint32_t CRodeoGame::StepPeriod() { return mgGameStepPeriod(); }

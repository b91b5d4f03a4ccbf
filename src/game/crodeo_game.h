// crodeo_game.h -- the rodeo game behind the host's CMgGame interface.
// It has no data of its own: the framework context and the game's globals hold everything,
// and every operation is the framework's frame step with the rodeo description.
#pragma once

#include "framework/mg_game.h"

class CRodeoGame : public CMgGame {
public:
    CRodeoGame();
    ~CRodeoGame() override;

    void GetInfo(MgGameInfo* info) override;
    int Init() override;
    int Shutdown() override;
    int Step(int advance) override;
    int OnMessage(const platform::MessageRecord* message) override;
    void OnStart() override;
    void Stop(int stop) override;
    void ResetClock() override;
    uint32_t NextStepDue() override;
    uint32_t StepPeriod() override;
};

// frame_step.h -- the framework's side of the game object: initialisation, the frame step
// that turns the millisecond clock into 16 ms ticks, message intake, freezing, shut-down.
// A CMgGame implementation forwards its operations here; all run on the main thread.
#pragma once

#include "platform/window_message.h"

// CMgGame::Init: display, sound, sprite list, task list (head starts the game), sine table.
// 0 ready; 1 the display failed (the picture window is destroyed).
int mgGameInit();

// CMgGame::Step. advance 0 only tests the cursor and drops the tick backlog. Returns 1.
int mgGameStep(int advance);

// CMgGame::OnMessage. Returns 1.
int mgGameOnMessage(const platform::MessageRecord* message);

// CMgGame::Stop: 1 freezes the game clock, 0 unfreezes it.
void mgGameStop(int stop);

// CMgGame::ResetClock: the next tick is due now.
void mgGameResetClock();

// When the next advancing step has work: the next tick's due time on the ms clock. Between
// ticks a step only tests the pointer, which its own events bring about.
uint32_t mgGameNextStepDue();

// The tick's length, by which mgGameNextStepDue moves on from one tick to the next.
uint32_t mgGameStepPeriod();

// CMgGame::Shutdown: releases display, sound and sprites; later steps and freezes do nothing.
int mgGameShutdown();

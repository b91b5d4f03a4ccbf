// setup.h -- the rodeo game's entry point: loads its assets, creates its permanent sprites
// and its tasks. Called once, by the scheduler's head task in the first tick.
#pragma once

// Runs once per game-object life, from mgGameStart.
void SetUpGame();

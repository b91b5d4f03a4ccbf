// setup.h -- the rodeo game's entry point: loads its assets, creates its permanent sprites
// and its tasks. Called once, by the scheduler's head task in the first tick.
#pragma once

// Runs once per game-object life, from mgGameStart. When the palette or a sheet does not
// load, nothing is created and the picture stays empty.
void SetUpGame();

// Loads the palette (from "bg.bmp"), the four sheets and the five sounds through the host's
// asset lookup. 1 when the palette and every sheet loaded; the sounds do not count.
int LoadGameAssets();

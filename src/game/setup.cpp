#include "game/setup.h"

// The game's set-up comes with the game's own tasks; until then the first tick has
// nothing to create.
void SetUpGame() {}

// cursor_task.h -- the game's own mouse pointer: a small icon at the pointer's hot spot that
// changes while a button is held, shown only while the system pointer is hidden over the
// picture. The only code that moves the pointer sprite.
#pragma once

#include <cstdint>

struct SpriteNode;

inline constexpr int16_t kCursorTaskPriority = 256;
inline constexpr uint32_t kPointerSpritePriority = 10001; // above everything

struct CursorWork {
    SpriteNode* sprite;
};

// Creates CursorTask with its pointer sprite. Called once by SetUpGame.
void CreateCursorTask();

// The one state of CursorTask.
void CursorTask();

// dust_task.h -- the short dust cloud where a buck begins: four growing frames drifting
// right and up at the bull's speed, removed in its 14th tick.
#pragma once

#include <cstdint>

struct SpriteNode;

inline constexpr int16_t kDustTaskPriority = 256;
inline constexpr uint32_t kDustSpritePriority = 2001;

struct DustWork {
    SpriteNode* sprite;
    int32_t x; // the cloud's next position, picture pixels
    int32_t y;
    float phase; // 32-bit float: frame index before truncation
};

// Creates a DustTask with its cloud at (x, y). Called by BullTask when a buck begins.
void SpawnDust(int x, int y);

// The one state of DustTask.
void DustTask();

// background_task.h -- the arena: three 400-pixel panels scrolled as one endless strip and
// shaken down by the bucks; also drives the time digits and raises speed a little every
// tick, so the ride gets harder the longer it lasts. The only code that moves the panels.
#pragma once

#include <cstdint>

struct SpriteNode;

inline constexpr int16_t kBackgroundTaskPriority = 256;
inline constexpr uint32_t kPanelSpritePriority = 1;
inline constexpr int kPanelCount = 3;
inline constexpr int kPanelWidth = 400;
inline constexpr int kPanelHeight = 350;
inline constexpr float kStripWidth = 1200.0f;

struct BackgroundWork {
    SpriteNode* panels[kPanelCount];
};

// Creates BackgroundTask with its three panels. Called once by SetUpGame.
void CreateBackgroundTask();

// The one state of BackgroundTask.
void BackgroundTask();

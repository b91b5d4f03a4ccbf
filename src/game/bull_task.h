// bull_task.h -- the bull: trots while idle, and during a ride bucks at a rate set by speed,
// rearing (pitch up to +3.75) or kicking (down to -3.75); at the height of each buck it
// pushes the rider's lean one unit further off balance. After a fall it runs off to the
// left. The only code that moves pitch during a ride (MainTask sets it upright, 0, when a
// ride starts); runs every tick before MainTask.
#pragma once

#include "ride/ride_rules.h"

#include <cstdint>

struct SpriteNode;

inline constexpr int16_t kBullTaskPriority = 256;
inline constexpr uint32_t kBullSpritePriority = 11;
inline constexpr uint32_t kSnortSpritePriority = 12;
inline constexpr uint32_t kBellowIntervalMs = 1000; // "cow1.wav" at most once per second
inline constexpr uint32_t kSnortAfterMs = 15000;    // the snort shows once a ride is this long

enum class BullState : int16_t { BullIdle, RearUp, RearDown, KickUp, KickDown, End };

struct BullWork {
    SpriteNode* bodySprite;
    SpriteNode* snortSprite;
    float runOff;            // 32-bit float: pixels run off to the left after a fall
    uint16_t frame;          // idle frame, 0 or 1
    uint16_t animCounter;    // ticks since frame last changed
    uint16_t buckCounter;    // idle ticks since the last buck
    uint32_t nextBellowTick; // ms before which the bellow is not played again
};

// What a ride's start takes over from the bull: its phase and idle count (which decide the
// ride) and its trot animation (which decides the frames).
struct BullStart {
    RideBullPhase phase = RideBullPhase::Idle;
    uint16_t buckCounter = 0;
    uint8_t frame = 0;
    uint16_t animCounter = 0;
};
// Read and set by the ride recorder as a ride starts (set: a replay being watched). Without
// a bull task, nothing is read or set.
BullStart GetBullStart();
void SetBullStart(const BullStart& start);

// Creates BullTask with its body and snort sprites. Called once by SetUpGame.
void CreateBullTask();

// The states of BullTask.
void BullIdle();
void RearUp();
void RearDown();
void KickUp();
void KickDown();

// The push at the height of a buck: from upright +1 after a rear and -1 after a kick,
// otherwise one further away from upright.
void PushRider(BullState buck);

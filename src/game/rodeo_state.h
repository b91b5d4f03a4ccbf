// rodeo_state.h -- the game-wide variables that the rodeo game's tasks share, with the
// handles of its sheets, sounds and permanent sprites. One instance lives for the whole
// program; everything starts at zero. Fields noted "32-bit float" must stay float: the
// ride's timings come from accumulating them in single precision. What decides a ride
// (speed, tilt, pitch, the ride flags and times) is the ride's rules' own RideVars.
#pragma once

#include "ride/ride_rules.h"

#include <cstdint>

struct SpriteNode;

inline constexpr int kRopeDotCount = 30;
inline constexpr int kDigitCount = 3; // big digits (seconds) and small digits (milliseconds)
inline constexpr int kNoSound = -1;   // a sound whose file was not found: never played

struct RodeoState : RideVars {
    float riderX = 0;     // 32-bit float: top-left of the rider sprite, picture pixels
    float riderY = 0;
    float scroll = 0;         // 32-bit float: strip position at the left edge, [0, 1200)
    float bounce = 0;         // 32-bit float: background shake down, [0, 50] pixels

    // Bitmap objects.
    int bgSheet = 0;
    int riderSheet = 0;
    int bullSheet = 0;
    int partsSheet = 0;

    // Sound objects (kNoSound when the asset was missing).
    int bgmSound = kNoSound;
    int puSound = kNoSound;
    int readySound = kNoSound;
    int goSound = kNoSound;
    int bellowSound = kNoSound;

    // Permanent sprites, made once by SetUpGame.
    SpriteNode* titleSprite = nullptr;
    SpriteNode* locationSprite = nullptr;
    SpriteNode* riderSprite = nullptr;
    SpriteNode* captionSprite = nullptr; // READY or GO!
    SpriteNode* ropeDots[kRopeDotCount] = {};
    SpriteNode* bigDigits[kDigitCount] = {};
    SpriteNode* pointSprite = nullptr;
    SpriteNode* smallDigits[kDigitCount] = {};
    SpriteNode* secondsSprite = nullptr;
};

extern RodeoState g_rodeo;

// Plays a loaded sound from its start, once or looping; a missing sound plays nothing.
void PlayGameSound(int sound, bool loop);

// Stops a loaded sound and rewinds it.
void StopGameSound(int sound);

// The host's run state (kRunStopped, kRunRunning, kRunPaused); stopped without a host.
int HostRunState();

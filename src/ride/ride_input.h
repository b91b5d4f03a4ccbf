// ride_input.h -- the player's input to one pass of the ride's rules, as one small value.
// Besides the start state it is the only thing that decides a ride: the frame step makes it
// from the picture window's press flags before each pass (every press seen by exactly one
// tick), a ride being recorded keeps it, and a replay being watched hands it back.
#pragma once

#include <cstdint>

inline constexpr uint8_t kRideRightPress = 0x01; // the right button went down in this pass
inline constexpr uint8_t kRideLeftPress = 0x02;  // the left button went down in this pass
// The pass that resuming from a pause runs outside the frame step's ticks: it does not move
// the ride clock on (the tick after it runs at the same time).
inline constexpr uint8_t kRideResumePass = 0x04;
inline constexpr uint8_t kRideInputMask = 0x07;

struct RideInput {
    uint8_t bits = 0; // the kRide... flags above; 0 is a pass without presses

    bool right() const { return (bits & kRideRightPress) != 0; }
    bool left() const { return (bits & kRideLeftPress) != 0; }
    bool resumePass() const { return (bits & kRideResumePass) != 0; }
    friend bool operator==(RideInput, RideInput) = default;
};

inline RideInput RideInputOf(bool right, bool left, bool resumePass = false)
{
    return RideInput{static_cast<uint8_t>((right ? kRideRightPress : 0) |
                                          (left ? kRideLeftPress : 0) |
                                          (resumePass ? kRideResumePass : 0))};
}

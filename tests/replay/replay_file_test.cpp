// The replay file: what is written is read back whole and as small as promised, and every
// malformed file -- cut short in each part, another version or product, a damaged checksum,
// an input past the fall, a length past the end -- is refused with its own reason.
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using replaytest::BotPlan;
using replaytest::BotRide;

// Byte offsets of the fields of a replay with version "1.00" and product "MX100".
constexpr size_t kVersionAt = 4;
constexpr size_t kCodeLengthAt = 11;
constexpr size_t kTokenAt = 17;
constexpr size_t kStartAt = 25;
constexpr size_t kBullPhaseAt = 32;
constexpr size_t kResultAt = 36;
constexpr size_t kPassCountAt = 40;
constexpr size_t kFallSideAt = 44;
constexpr size_t kInputsLengthAt = 45;
constexpr size_t kInputsAt = 49;

Replay SampleReplay()
{
    BotPlan plan;
    plan.rideMs = 5'000;
    plan.pauses = {{150, 2'500}};
    return BotRide(plan);
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes a correct checksum over a changed file, so that the change itself is what is read.
void Rechecksum(std::vector<uint8_t>& b)
{
    PutU32(b, b.size() - 4, static_cast<uint32_t>(crc32(0L, b.data(), uInt(b.size() - 4))));
}

TEST(ReplayFile, ReadsBackWhatWasWritten)
{
    const Replay replay = SampleReplay();
    ASSERT_TRUE(replay.finalMs > 5'000u);
    ASSERT_FALSE(replay.events.empty());
    const std::vector<uint8_t> bytes = WriteReplay(replay);
    const ReplayRead read = ReadReplay(bytes, "MX100");
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(read.replay, replay);
    EXPECT_EQ(WriteReplay(read.replay), bytes);
}

TEST(ReplayFile, SixtySecondsAtSixPressesASecondFitInOneKilobyte)
{
    // 360 presses spread evenly over 3,851 passes (READY, a minute of riding, the fall).
    Replay replay = SampleReplay();
    replay.events.clear();
    replay.passCount = 101 + 3'750;
    for (uint32_t i = 0; i < 360; ++i)
        replay.events.push_back({101 + i * 10, RideInput{i % 2 ? kRideLeftPress : kRideRightPress}, 0});
    EXPECT_LE(WriteReplay(replay).size(), 1024u);
}

struct Malformed {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* reason; // what the reason must contain
};

TEST(ReplayFile, RefusesEveryMalformedFileWithItsReason)
{
    const std::vector<uint8_t> good = WriteReplay(SampleReplay());
    const auto cutAt = [](size_t n) { return [n](std::vector<uint8_t>& b) { b.resize(n); }; };
    const Malformed cases[] = {
        {"empty", cutAt(0), "truncated in the header"},
        {"cut in the mark", cutAt(3), "truncated in the header"},
        {"cut in the version", cutAt(5), "truncated in the header"},
        {"cut in the product code", cutAt(kCodeLengthAt + 3), "truncated in the header"},
        {"cut in the token", cutAt(kTokenAt + 4), "truncated in the header"},
        {"cut in the start state", cutAt(kStartAt + 5), "truncated in the start state"},
        {"cut in the result", cutAt(kResultAt + 6), "truncated in the result"},
        {"cut in the inputs' length", cutAt(kInputsLengthAt + 2), "truncated in the inputs"},
        {"cut in the inputs", cutAt(kInputsAt + 3), "runs past the end of the file"},
        {"cut in the checksum", cutAt(good.size() - 1), "truncated in the checksum"},
        {"bytes after the checksum", [](auto& b) { b.push_back(0); }, "follow the checksum"},
        {"not a replay", [](auto& b) { b[0] = 'X'; }, "not a replay file"},
        {"newer version", [](auto& b) { b[kVersionAt] = 2; }, "newer version of the game"},
        {"version 0", [](auto& b) { b[kVersionAt] = 0; }, "unknown replay format version 0"},
        {"another product", [](auto& b) { b[kCodeLengthAt + 1] = 'Z'; }, "another game"},
        {"text longer than 16", [](auto& b) { b[kCodeLengthAt] = 17; }, "longer than 16 bytes"},
        {"damaged input", [](auto& b) { b[kInputsAt] ^= 0x10; }, "checksum does not match"},
        {"damaged checksum", [](auto& b) { b.back() ^= 1; }, "checksum does not match"},
        {"unknown start flag",
         [](auto& b) { b[kStartAt] |= 0x80; }, "flags this game does not know"},
        {"bull phase 5", [](auto& b) { b[kBullPhaseAt] = 5; }, "not one of its five"},
        {"no fall side", [](auto& b) { b[kFallSideAt] = 0; }, "neither right nor left"},
        {"pass count 0", [](auto& b) { PutU32(b, kPassCountAt, 0); }, "out of range"},
        {"inputs' length past the end",
         [](auto& b) { PutU32(b, kInputsLengthAt, 0xFFFFFFF0u); }, "runs past the end"},
        {"inputs past the fall",
         [](auto& b) { PutU32(b, kPassCountAt, 120); Rechecksum(b); }, "past the pass that took"},
        {"an entry without input",
         [](auto& b) { b[kInputsAt] &= 0xF8; Rechecksum(b); }, "holds no input"},
        {"an entry cut short",
         [](auto& b) {
             // The last input entry loses its last byte; the length says so.
             const size_t length = b[kInputsLengthAt];
             b.erase(b.begin() + kInputsAt + length - 1);
             b[kInputsLengthAt] = static_cast<uint8_t>(length - 1);
             b[kInputsAt + length - 2] |= 0x80;
             Rechecksum(b);
         },
         "middle of an entry"},
    };
    for (const Malformed& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        const ReplayRead read = ReadReplay(bytes, "MX100");
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos)
            << c.name << ": the reason is \"" << read.reason << "\"";
    }
}

} // namespace
